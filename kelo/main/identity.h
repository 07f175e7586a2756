// The node's names, which every layer has to be told of.
#pragma once

#include <string_view>

namespace kelo {

// `my alias|call|defport|prompt|tcall [value]`: shows or sets one of them, and saves both configuration files.
void cmd_my(std::string_view arguments);

} // namespace kelo
