// cu: connects the user to a serial line as a plain terminal.
#pragma once

#include "command/external.h"

namespace kelo {

// cu <device> <baud> <path of the line>
// There is no escape sequence: it runs until the user's connection ends or its process is stopped.
int32_t xcmd_cu(Arguments argv);

} // namespace kelo
