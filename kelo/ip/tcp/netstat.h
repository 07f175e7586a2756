// The `netstat` command.
#pragma once

#include <string_view>

namespace kelo {

// Lists the TCP connections and UDP sockets; with "+" also each connection's timers, output and error.
void cmd_netstat(std::string_view arguments);

} // namespace kelo
