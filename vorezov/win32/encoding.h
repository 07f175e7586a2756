// Between the program's UTF-8 and the encodings of Windows.
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace vorezov {

// `text`, given in `code_page`, as UTF-16.
std::wstring widen(std::string_view text, UINT code_page = CP_UTF8);

// `text` in `code_page`.
std::string narrow(std::wstring_view text, UINT code_page = CP_UTF8);

} // namespace vorezov
