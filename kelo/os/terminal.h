// The operator's terminal line as a device. Its bytes are read and written through runtime/console.h.
#pragma once

#include <string_view>

namespace kelo {

// Makes `device` the terminal in place of standard input and output. Ends the program when it does not open.
void term_open(std::string_view device);

// Makes the terminal a transparent 8-bit line that never blocks. Ends the program when it is no terminal.
void term_raw();

// Undoes `term_raw`, if that was called. False, with `os_errno` set, when the line refuses.
bool tty_restore();

// The terminal's descriptors; -1 before `term_open` or `term_raw`.
int term_input();
int term_output();

// Makes two descriptors, which stay the caller's, the terminal as they are.
void term_attach(int input, int output);

} // namespace kelo
