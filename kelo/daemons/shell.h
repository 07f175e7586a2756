// The external command `shell`.
#pragma once

#include "command/external.h"

namespace kelo {

// Runs its arguments with /bin/sh and sends the output to the current user, while the rest of the node goes on.
int32_t xcmd_shell(Arguments argv);

} // namespace kelo
