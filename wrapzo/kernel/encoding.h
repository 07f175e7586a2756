// The system's ANSI code page, and conversions between it and UTF-16.
#pragma once

#include "kernel/portable/code_page.h"
#include "kernel/portable/text_sink.h"
#include "wrapzo/api.h"

#include <string_view>

namespace wrapzo {

const CodePage& system_code_page();

// Convert as much of the text as fits with its terminator, and return the length written.
int to_ansi(char* out, int out_chars, std::wstring_view text, DWORD flags = 0);
int to_wide(wchar_t* out, int out_chars, std::string_view text);

// The length that the whole text has when it is converted.
int ansi_length(std::wstring_view text, DWORD flags = 0);
int wide_length(std::string_view text);

} // namespace wrapzo
