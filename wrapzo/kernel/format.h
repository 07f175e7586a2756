// BvPrintF with a bound, which is how all of wrapzo formats: a result that does not fit is cut and terminated.
#pragma once

#include "kernel/portable/formatter.h"
#include "kernel/portable/text_sink.h"

#include <cstdarg>
#include <span>

namespace wrapzo {

// Appends a text formatted in the user's locale.
void append_format_with(TextSink& out, const char* format, FormatArguments& arguments);

// Appends a formatted text. Its arguments are bound, so a format that asks for more than they hold, or for another
// kind, copies the conversions that they do not serve (see BoundArguments).
template <typename... Values>
void append_format(TextSink& out, const char* format, const Values&... values)
{
    BoundArguments arguments(values...);
    append_format_with(out, format, arguments);
}

// Format into a buffer and return the length written.
template <typename... Values>
int format_text(std::span<char> out, const char* format, const Values&... values)
{
    TextSink sink(out);
    append_format(sink, format, values...);
    return sink.length();
}

// The same for a C argument list, whose caller answers for it.
int vformat_text(std::span<char> out, const char* format, va_list arguments);

// Appends a text that comes without arguments, such as a menu item or a package's setting: its tokens and escapes
// are expanded, and a conversion that needs an argument is copied. `out.was_cut()` tells whether it all fitted.
void expand_text(TextSink& out, const char* text);

} // namespace wrapzo
