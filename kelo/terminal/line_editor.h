// Reading one typed line, with echo and erasing.
#pragma once

#include <string>

namespace kelo {

enum class LineEnd {
    entered,   // by CR or LF, or by filling a frame
    cancelled, // or erased to nothing
    slip_end,  // cut off by the byte that starts a SLIP datagram
};

struct TypedLine {
    LineEnd end;
    std::string text; // at most 256 bytes
};

// Reads a line from the terminal. With `keep_line_end` its CR or LF is part of the text.
TypedLine line_edit(bool keep_line_end);

// Writes `text` unless the echo is switched off.
void term_echo(std::string_view text);

} // namespace kelo
