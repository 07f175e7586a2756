// The operator's terminal, which works with several connections at once the way a TNC does.
#pragma once

#include <cstddef>
#include <string_view>

namespace kelo {

// Serves the terminal line with `channel_count` channels, channel 0 included, until the operator types QUIT.
void term_main(size_t channel_count);

// The node command `term`: shows the terminal's state, or switches it off with 0 and on with any other number.
void cmd_term(std::string_view arguments);

} // namespace kelo
