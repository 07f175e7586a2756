// The node commands that list, start and stop processes.
#pragma once

#include <string_view>

namespace kelo {

// `ps`: the system's processes. Any argument adds their stacks, and one that begins with '+' the users' processes too.
void cmd_ps(std::string_view arguments);

// `start <command>`: runs the command in a process of its own, which has had its first turn when this returns.
void cmd_start(std::string_view arguments);

// `stop <pid>`: asks a process to end.
void cmd_stop(std::string_view arguments);

} // namespace kelo
