// The sysop's access to the log.
#pragma once

#include <string_view>

namespace kelo {

// `log <text>` writes a line to the log. `log` shows the log's messages as they come, until the user types something;
// `log + word...` only those of the processes whose names start with one of the words, `log - word...` only the others.
void cmd_log(std::string_view arguments);

} // namespace kelo
