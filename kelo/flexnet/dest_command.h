// The `dest` command.
#pragma once

#include <string_view>

namespace kelo {

// Lists the destinations: all, those that begin with a text, with "< partner" those reached through a partner, or with
// '+' the times of every partner. A reachable call is shown alone, and its route is traced: after '>' with times, while
// '*' shows the partners' times instead.
void dest_cmd(std::string_view arguments);

} // namespace kelo
