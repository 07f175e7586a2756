// Stand-ins for the system's locales and code pages.
#pragma once

#include "kernel/portable/text_environment.h"

#include <string>

namespace wrapzo {

inline const CodePage single_byte_page;

// Like Shift JIS, whose trail bytes include the backslash.
inline const CodePage double_byte_page = [] {
    CodePage page;
    for (int byte = 0x81; byte <= 0x9F; ++byte)
        page.lead_bytes[byte] = true;
    return page;
}();

// Refuses what the system refuses, but only cuts or pads the decimals instead of rounding.
template <char Decimal, char Thousands>
bool append_test_number(TextSink& out, const char* number, int decimals, bool grouped)
{
    const std::string text = number;
    if (text.find_first_of("0123456789") == std::string::npos || decimals > 9)
        return false;
    const std::size_t point = std::min(text.find('.'), text.size());
    std::string whole = text.substr(0, point);
    for (int at = std::ssize(whole) - 3; grouped && at > (whole[0] == '-'); at -= 3)
        whole.insert(at, 1, Thousands);
    std::string fraction = text.substr(std::min(point + 1, text.size()));
    fraction.resize(decimals, '0');
    out.append(decimals > 0 ? whole + Decimal + fraction : whole);
    return true;
}

inline bool append_test_token(TextSink& out, const char* name)
{
    if (std::string_view(name) != "AppName")
        return false;
    out.append("100%s $d App");
    return true;
}

inline void append_test_utf16(TextSink& out, const char16_t* text)
{
    for (; *text != 0; ++text)
        out.append(*text < 0x80 ? static_cast<char>(*text) : '?');
}

inline const TextEnvironment english = {single_byte_page,
                                        {".", ",", ",", ":", ":", ".", ",", ".", "."},
                                        append_test_number<'.', ','>,
                                        append_test_token,
                                        append_test_utf16};

// All its separators differ, so that a test can tell which one was used.
inline const TextEnvironment foreign = {double_byte_page,
                                        {",", ".", ";", "h", "w", "n", "d", "m", "b"},
                                        append_test_number<',', '.'>,
                                        append_test_token,
                                        append_test_utf16};

} // namespace wrapzo
