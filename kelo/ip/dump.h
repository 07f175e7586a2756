// The `ipdump` command.
#pragma once

#include <string_view>

namespace kelo {

// Shows the datagrams that pass the router until the user types something.
void cmd_ipdump(std::string_view arguments);

} // namespace kelo
