// The TFTP client's command line and dialogue.
#pragma once

#include "command/external.h"

namespace kelo {

// `tftp [-i] [host [port] [get|put arguments]]`: makes one transfer, or without "get" or "put" starts the dialogue.
int32_t tftp(Arguments argv);

} // namespace kelo
