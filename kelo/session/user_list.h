// The two commands that show who is connected.
#pragma once

#include <string_view>

namespace kelo {

// The node's `user [call]` lists the users and their onward connections; `user <port>|+ [call]` lists the links and
// circuits of one port or of all, with their statistics.
void cmd_user(std::string_view arguments);

// The mailbox's `user` lists the users with their names and traffic, `user *` the user files, and `user <call>` what is
// known of one.
void mbxcmd_user(std::string_view arguments);

} // namespace kelo
