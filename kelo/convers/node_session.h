// A node user's side of convers: his own process passes his lines to the server and its output back to him.
#pragma once

#include <string_view>

namespace kelo {

// convers [channel]: returns when the server has closed the user's connection. Does nothing without a session, and for
// a call that is not just letters and digits, since it becomes part of the lines to other hosts.
void cmd_convers(std::string_view arguments);

} // namespace kelo
