// The commands that the node has while the IP router runs.
#pragma once

#include "command/interpreter.h"

namespace kelo {

// The table of the IP module.
cmd_table ip_commands();

} // namespace kelo
