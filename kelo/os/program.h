// The node as a program of the operating system: its standard streams and its end.
#pragma once

#include <string_view>

namespace kelo {

// Writes to standard output, for what must be said before the terminal is open.
void os_print(std::string_view text);

// Ends the shell commands that still run, gives the terminal back as it was found and ends the program.
[[noreturn]] void os_exit(int status);

// Writes `what` and the text of `os_errno` to standard error and ends the program with status 1.
[[noreturn]] void os_fail(const char* what);

// Makes a write to a closed pipe or socket an error instead of the end of the program.
void os_ignore_broken_pipes();

} // namespace kelo
