// The life of the node, from its first table to its end.
#pragma once

#include <cstddef>
#include <string_view>

namespace kelo {

// Brings every layer up and runs `boot_script` and AUTOEXEC.
void node_boot(std::string_view boot_script);

// Ends every process but the running one and puts every table back as it was before `node_boot`, so that the node
// may boot again. The running process must be the program's first. The number of processes that did not end when
// asked, and were dropped where they waited.
std::size_t node_reset();

// Boots the node, serves the terminal until QUIT, saves and ends the program.
[[noreturn]] void node_start(std::string_view boot_script);

} // namespace kelo
