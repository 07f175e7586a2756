// Formatted output for the operator: straight to the terminal line, or as a message on the monitor feed.
#pragma once

#include "runtime/format.h"

namespace kelo {

// One character to the terminal; a line feed goes out as CR LF. Waits while the line takes nothing.
void cputc(char c);

// A text and a line end to the terminal.
void cputs(std::string_view text);

int vcprintf(std::string_view format, FormatArguments arguments);
int vmprintf(std::string_view format, FormatArguments arguments);

// Formats to the terminal through `cputc`. Returns the number of characters.
template <class... Args>
int cprintf(Format<Args...> format, const Args&... arguments)
{
    return vcprintf(format.text, {FormatArgument(arguments)...});
}

// Puts one text message of at most 321 characters on the monitor feed, line feeds turned into CR. The message is
// dropped when buffers are short. Returns the number of characters formatted.
template <class... Args>
int mprintf(Format<Args...> format, const Args&... arguments)
{
    return vmprintf(format.text, {FormatArgument(arguments)...});
}

} // namespace kelo
