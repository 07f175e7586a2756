// The module that holds TCP and UDP.
#pragma once

#include "command/external.h"

namespace kelo {

// The daemon: offers the socket service and runs the transport layer for as long as the node does.
int32_t tcpd(Arguments argv);

// Forgets what waits for the input processes, and the processes.
void tcpd_reset();

} // namespace kelo
