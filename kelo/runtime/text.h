// Words, numbers and comparisons of the command language. Only ASCII has case, whatever the locale.
// A `std::string_view` that is returned points into the argument.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// Blank, tab, line feed, vertical tab, form feed and carriage return.
constexpr bool is_white(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr char to_upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char to_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool is_letter(char c)
{
    return to_upper(c) != to_lower(c);
}

// `text` from its first character that is not white space, or that is.
std::string_view skipwhite(std::string_view text);
std::string_view skipword(std::string_view text);

// `text` without white space at its end, or at both ends.
std::string_view rtrim(std::string_view text);
std::string_view trim(std::string_view text);

// The next word, empty at the end. Moves `cursor` behind it and the one white character that ends it.
std::string_view nexttok(std::string_view& cursor);

// Splits `line` into at most `max` words, of which the last keeps the rest of the line. A blank line is one empty word.
std::vector<std::string_view> argsplit(std::string_view line, std::size_t max);

// `argsplit` for a command's arguments: a blank line has none.
std::vector<std::string_view> argwords(std::string_view line, std::size_t max);

// The words with one blank between them. Nothing when that is longer than `max_length`.
std::optional<std::string> argjoin(std::span<const std::string_view> words, std::size_t max_length);

// `text` with every white character made a blank, and none at the end.
std::string blanknorm(std::string_view text);

// `text` with every `from` replaced by `to`.
std::string strrepl(std::string_view text, char from, char to);

// `text` in upper or lower case.
std::string strupr(std::string_view text);
std::string strlwr(std::string_view text);

// The byte that a backslash followed by `letter` stands for.
char escchar(char letter);

// Compare in upper case: negative, 0 or positive. `strnicmp` looks at the first `count` characters only.
int stricmp(std::string_view a, std::string_view b);
int strnicmp(std::string_view a, std::string_view b, std::size_t count);

// Whether `text` equals `other`, or begins with `prefix`, ignoring case.
bool equals_nocase(std::string_view text, std::string_view other);
bool starts_with_nocase(std::string_view text, std::string_view prefix);

// 0 when `text` matches `pattern`, ignoring case. '?' is any character. '*' runs to the first occurrence of the
// character that follows it and is never tried longer, so "*.BOX" does not match "A.B.BOX".
int wildcmp(std::string_view pattern, std::string_view text);

// The number that is all of `word`: an optional sign, then digits in `base`. Base 16 allows a "0x"; base 0 takes it for
// hexadecimal and a leading 0 for octal. Nothing when `word` is anything else or beyond 63 bits.
std::optional<std::int64_t> parse_number(std::string_view word, int base = 10);

// The decimal number at the start of `text`, after any white space; 0 when there is none. Too large a one saturates.
std::int32_t leading_number(std::string_view text);

} // namespace kelo
