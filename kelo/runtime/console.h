// Formatted output for the operator: straight to the terminal line, or as a message on the monitor feed.
#pragma once

#include "runtime/format.h"

namespace kelo {

struct buffer;

// The most characters that one message on the monitor feed holds.
constexpr std::size_t max_message_length = 321;

// What a text message leaves in the pool.
constexpr unsigned message_reserve = 20;

// Makes `message` hold `text`, cut to fit and with line feeds turned into CR, and hands it to the monitor feed.
void mon_put_text(buffer* message, std::string_view text);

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

// Puts one text message on the monitor feed, or drops it when buffers are short.
// Returns the number of characters formatted.
template <class... Args>
int mprintf(Format<Args...> format, const Args&... arguments)
{
    return vmprintf(format.text, {FormatArgument(arguments)...});
}

} // namespace kelo
