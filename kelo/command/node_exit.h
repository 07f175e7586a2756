// The one orderly way out of the program.
#pragma once

#include <string_view>

namespace kelo {

struct ExitHooks {
    void (*detach_devices)() = [] {};
};

inline ExitHooks exit_hooks;

// Ends the shell commands that still run, detaches every device, gives the terminal back and ends with status 0. It
// saves nothing. `follow_up` is the command that a platform without a shell would start next; on Linux that is left to
// whoever started the node.
[[noreturn]] void node_exit(std::string_view follow_up = {});

// `prgexit`.
void cmd_prgexit(std::string_view arguments);

} // namespace kelo
