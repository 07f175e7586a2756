// BvPrintF with a bound, which is how all of wrapzo formats: a result that does not fit is cut and terminated.
#pragma once

#include "kernel/portable/text_sink.h"

#include <cstdarg>
#include <span>

namespace wrapzo {

// Format into a buffer and return the length written.
int format_text(std::span<char> out, const char* format, ...);
int vformat_text(std::span<char> out, const char* format, va_list arguments);

// Appends a formatted text.
void append_format(TextSink& out, const char* format, ...);

// Appends a text that comes without arguments, such as a menu item or a package's setting: its tokens and escapes
// are expanded, and a conversion that needs an argument is copied. `out.was_cut()` tells whether it all fitted.
void expand_text(TextSink& out, const char* text);

} // namespace wrapzo
