// Command scripts: one command a line, '#' comments, `sys` for sysop rights, and '$' substitutions.
#pragma once

#include <string_view>

namespace kelo {

// Runs the script in the calling process. A missing file and too deep a nesting are reported to the log's listeners.
void run_script(std::string_view file, std::string_view arguments);

// Runs the .MAC script that `word` names. False when there is none.
bool mac_exec(std::string_view word, std::string_view rest);

// The `execute` command: the first word names a script, with the extension .NET; the rest are its arguments.
void cmd_execute(std::string_view arguments);

} // namespace kelo
