#include "wrapzo/numbers.h"

#include "kernel/encoding.h"
#include "kernel/handles.h"
#include "kernel/portable/arithmetic.h"
#include "kernel/portable/number_text.h"
#include "kernel/user_locale.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <utility>

namespace wrapzo {
namespace {

constexpr int integer_chars = 64;
constexpr int number_chars = 1024;

// No trail byte is a blank, so this may go by bytes.
std::string_view without_trailing_blanks(std::string_view text)
{
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Callers may format a number where it stands, so the result is put together elsewhere.
int localize(const char* digits, char* out, int out_chars, int decimals, bool grouped)
{
    FixedText<number_chars> text;
    append_localized(text, user_environment(), or_empty(digits), decimals, grouped);
    return copy_text(out, out_chars, text.c_str());
}

template <typename Integer>
int write_integer(Integer value, char* out, bool grouped)
{
    char digits[integer_chars] = {};
    std::to_chars(digits, std::end(digits) - 1, value);
    return grouped ? BvFormatNumber(digits, out, integer_chars) : copy_text(out, integer_chars, digits);
}

template <typename Number>
Parsed<Number> read_unsigned(const char* text)
{
    const auto parsed = parse_unsigned(text, user_separators().thousands);
    return {static_cast<Number>(parsed.value), parsed.end};
}

template <typename Number>
Parsed<Number> read_hexadecimal(const char* text)
{
    const auto parsed = parse_hexadecimal(text);
    return {static_cast<Number>(parsed.value), parsed.end};
}

template <typename Number>
Parsed<Number> read_signed(const char* text)
{
    using Limits = std::numeric_limits<Number>;
    const auto parsed = parse_signed(text, user_separators());
    return {static_cast<Number>(std::clamp<std::int64_t>(parsed.value, Limits::min(), Limits::max())), parsed.end};
}

template <typename Number>
Number plain(Parsed<Number> parsed, const char** end)
{
    store_optional(end, parsed.end);
    return parsed.value;
}

template <typename Number>
Number checked(Parsed<Number> parsed, Number fallback, Number minimum, Number maximum, const char** end)
{
    store_optional(end, parsed.end);
    return limited(parsed.is_garbage() ? fallback : parsed.value, minimum, maximum);
}

} // namespace
} // namespace wrapzo

using namespace wrapzo;

int WINAPI BvStringReplaceChars(LPSTR text, char from, char to)
{
    const CodePage& code_page = system_code_page();
    char* at = text;
    while (*at != '\0') {
        char* const character = std::exchange(at, code_page.next(at));
        if (at == character + 1 && *character == from)
            *character = to;
    }
    return at - text;
}

int WINAPI BvStripWhiteSpace(LPSTR text)
{
    return copy_text(text, INT_MAX, without_trailing_blanks(skip_blanks(text)));
}

LPSTR WINAPI BvPrepareName(LPCSTR text, LPSTR out, int out_chars)
{
    if (!text)
        return nullptr;
    return copy_text(out, out_chars, skip_blanks(text)) > 0 && BvStripWhiteSpace(out) > 0 ? out : nullptr;
}

void WINAPI BvFourCCToString(DWORD code, LPSTR out)
{
    TextSink text(out, sizeof code + 1);
    for (; text.room() > 0; code >>= 8)
        text.append(printable(LOBYTE(code)));
}

int WINAPI BvLongToText(LONG value, LPSTR out, BOOL group)
{
    return write_integer(value, out, group);
}

int WINAPI BvDWordToText(DWORD value, LPSTR out, BOOL group)
{
    return write_integer(value, out, group);
}

int WINAPI BvLongLongToText(LONGLONG value, LPSTR out, BOOL group)
{
    return write_integer(value, out, group);
}

int WINAPI BvDWordLongToText(DWORDLONG value, LPSTR out, BOOL group)
{
    return write_integer(value, out, group);
}

int WINAPI BvDoubleToText(LPSTR out, double value, int decimals, BOOL group)
{
    FixedText<number_chars> digits;
    append_rounded(digits, value, decimals);
    return group ? localize(digits.c_str(), out, INT_MAX, own_decimals, true) : copy_text(out, INT_MAX, digits.c_str());
}

int WINAPI BvFormatNumber(LPCSTR digits, LPSTR out, int out_chars)
{
    return localize(digits, out, out_chars, 0, true);
}

int WINAPI BvFormatDecimalNumber(LPCSTR digits, LPSTR out, int out_chars)
{
    return localize(digits, out, out_chars, own_decimals, false);
}

int WINAPI BvFormatGroupDecimalNumber(LPCSTR digits, LPSTR out, int out_chars, int decimals)
{
    return localize(digits, out, out_chars, decimals, true);
}

DWORD WINAPI BvTextToDWordToken(LPCSTR text, LPCSTR* end)
{
    return plain(read_unsigned<DWORD>(text), end);
}

DWORDLONG WINAPI BvTextToDWordLongToken(LPCSTR text, LPCSTR* end)
{
    return plain(read_unsigned<DWORDLONG>(text), end);
}

DWORD WINAPI BvHexToDWordToken(LPCSTR text, LPCSTR* end)
{
    return plain(read_hexadecimal<DWORD>(text), end);
}

DWORDLONG WINAPI BvHexToDWordLongToken(LPCSTR text, LPCSTR* end)
{
    return plain(read_hexadecimal<DWORDLONG>(text), end);
}

LONG WINAPI BvTextToLongToken(LPCSTR text, LPCSTR* end)
{
    store_optional(end, word_end(text));
    return read_signed<LONG>(text).value;
}

LONGLONG WINAPI BvTextToLongLongToken(LPCSTR text, LPCSTR* end)
{
    store_optional(end, word_end(text));
    return read_signed<LONGLONG>(text).value;
}

double WINAPI BvTextToDoubleToken(LPCSTR text, LPCSTR* end)
{
    return plain(parse_double(text, user_separators()), end);
}

DWORD WINAPI BvTextToDWordTokenEx(LPCSTR text, DWORD fallback, DWORD minimum, DWORD maximum, LPCSTR* end)
{
    return checked(read_unsigned<DWORD>(text), fallback, minimum, maximum, end);
}

DWORDLONG WINAPI BvTextToDWordLongTokenEx(LPCSTR text, DWORDLONG fallback, DWORDLONG minimum, DWORDLONG maximum,
                                          LPCSTR* end)
{
    return checked(read_unsigned<DWORDLONG>(text), fallback, minimum, maximum, end);
}

DWORD WINAPI BvHexToDWordTokenEx(LPCSTR text, DWORD fallback, DWORD minimum, DWORD maximum, LPCSTR* end)
{
    return checked(read_hexadecimal<DWORD>(text), fallback, minimum, maximum, end);
}

DWORDLONG WINAPI BvHexToDWordLongTokenEx(LPCSTR text, DWORDLONG fallback, DWORDLONG minimum, DWORDLONG maximum,
                                         LPCSTR* end)
{
    return checked(read_hexadecimal<DWORDLONG>(text), fallback, minimum, maximum, end);
}

LONG WINAPI BvTextToLongTokenEx(LPCSTR text, LONG fallback, LONG minimum, LONG maximum, LPCSTR* end)
{
    return checked(read_signed<LONG>(text), fallback, minimum, maximum, end);
}

LONGLONG WINAPI BvTextToLongLongTokenEx(LPCSTR text, LONGLONG fallback, LONGLONG minimum, LONGLONG maximum, LPCSTR* end)
{
    return checked(read_signed<LONGLONG>(text), fallback, minimum, maximum, end);
}

double WINAPI BvTextToDoubleTokenEx(LPCSTR text, double fallback, double minimum, double maximum, LPCSTR* end)
{
    return checked(parse_double(text, user_separators()), fallback, minimum, maximum, end);
}
