// The commands of the node's prompt.
#pragma once

#include "command/interpreter.h"

namespace kelo {

cmd_table node_commands();

} // namespace kelo
