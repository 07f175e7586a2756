// Connects a user to a TCP server.
#pragma once

#include "command/external.h"

namespace kelo {

// `telnet [-raw] [-i <first line>]... <address> [port]`: relays until one side ends.
int32_t telnet(Arguments argv);

} // namespace kelo
