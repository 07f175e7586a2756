// The life of the node, from its first table to its end.
#pragma once

#include <string_view>

namespace kelo {

// Brings every layer up and runs `boot_script` and AUTOEXEC.
void node_boot(std::string_view boot_script);

// Boots the node, serves the terminal until QUIT, saves and ends the program.
[[noreturn]] void node_start(std::string_view boot_script);

} // namespace kelo
