// Command scripts: one command a line, '#' comments, `sys` for sysop rights, and '$' substitutions.
#pragma once

#include <string_view>

namespace kelo {

// Whether the calling process works for a user who is not the sysop, so that its arguments cannot be trusted.
bool serves_stranger();

// Makes `serves_stranger` hold until the end of the scope in a process that has no user: one that a script has started.
class StrangersErrand {
public:
    explicit StrangersErrand(bool applies);
    StrangersErrand(const StrangersErrand&) = delete;
    StrangersErrand& operator=(const StrangersErrand&) = delete;
    ~StrangersErrand();
};

// Runs the script in the calling process. A missing file and too deep a nesting are reported to the log's listeners.
void run_script(std::string_view file, std::string_view arguments);

// Runs the .MAC script that `word` names. False when there is none.
bool mac_exec(std::string_view word, std::string_view rest);

// The `execute` command: the first word names a script, with the extension .NET; the rest are its arguments.
void cmd_execute(std::string_view arguments);

// Forgets the errands of processes that were dropped before they could end them.
void script_reset();

} // namespace kelo
