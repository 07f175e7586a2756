// The node's `help` command.
#pragma once

#include <string_view>

namespace kelo {

// Sends the topic's .HLT file. Without a topic sends HELP.TXT, or else lists every command that the user may give.
void cmd_help(std::string_view arguments);

} // namespace kelo
