#include "runtime/text.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace kelo {
namespace {

// The character at `index` as the comparisons see it: in upper case, and 0 beyond the end.
int folded(std::string_view text, std::size_t index)
{
    return index < text.size() ? static_cast<unsigned char>(to_upper(text[index])) : 0;
}

template <class Convert>
std::string converted(std::string_view text, Convert convert)
{
    std::string result(text);
    std::ranges::transform(result, result.begin(), convert);
    return result;
}

// Removes a leading sign and returns it as a factor.
int take_sign(std::string_view& text)
{
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    return negative ? -1 : 1;
}

} // namespace

std::string_view skipwhite(std::string_view text)
{
    return {std::ranges::find_if_not(text, is_white), text.end()};
}

std::string_view skipword(std::string_view text)
{
    return {std::ranges::find_if(text, is_white), text.end()};
}

std::string_view rtrim(std::string_view text)
{
    while (!text.empty() && is_white(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view trim(std::string_view text)
{
    return rtrim(skipwhite(text));
}

std::string_view nexttok(std::string_view& cursor)
{
    const std::string_view start = skipwhite(cursor);
    const std::string_view rest = skipword(start);
    cursor = rest.substr(rest.empty() ? 0 : 1);
    return start.substr(0, start.size() - rest.size());
}

std::vector<std::string_view> argsplit(std::string_view line, std::size_t max)
{
    std::vector<std::string_view> words = argwords(line, max);
    if (words.empty())
        words.push_back(skipwhite(line));
    return words;
}

std::vector<std::string_view> argwords(std::string_view line, std::size_t max)
{
    std::vector<std::string_view> words;
    for (line = skipwhite(line); !line.empty() && words.size() < max; line = skipwhite(line))
        words.push_back(words.size() + 1 == max ? line : nexttok(line));
    return words;
}

std::optional<std::string> argjoin(std::span<const std::string_view> words, std::size_t max_length)
{
    std::string line;
    for (const std::string_view& word : words) {
        if (&word != words.data())
            line += ' ';
        line += word;
    }
    if (line.size() > max_length)
        return std::nullopt;
    return line;
}

std::string blanknorm(std::string_view text)
{
    return converted(rtrim(text), [](char c) { return is_white(c) ? ' ' : c; });
}

std::string strrepl(std::string_view text, char from, char to)
{
    return converted(text, [=](char c) { return c == from ? to : c; });
}

std::string strupr(std::string_view text)
{
    return converted(text, to_upper);
}

std::string strlwr(std::string_view text)
{
    return converted(text, to_lower);
}

char escchar(char letter)
{
    constexpr std::string_view letters = "0abfnrtv";
    constexpr std::string_view bytes("\0\a\b\f\n\r\t\v", letters.size());
    const std::size_t index = letters.find(letter);
    return index == std::string_view::npos ? letter : bytes[index];
}

int stricmp(std::string_view a, std::string_view b)
{
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        if (const int difference = folded(a, i) - folded(b, i); difference != 0)
            return difference;
    return 0;
}

int strnicmp(std::string_view a, std::string_view b, std::size_t count)
{
    return stricmp(a.substr(0, count), b.substr(0, count));
}

bool equals_nocase(std::string_view text, std::string_view other)
{
    return text.size() == other.size() && stricmp(text, other) == 0;
}

bool starts_with_nocase(std::string_view text, std::string_view prefix)
{
    return equals_nocase(text.substr(0, prefix.size()), prefix);
}

int wildcmp(std::string_view pattern, std::string_view text)
{
    while (!pattern.empty()) {
        if (!text.empty() && (pattern.front() == '?' || folded(pattern, 0) == folded(text, 0))) {
            pattern.remove_prefix(1);
            text.remove_prefix(1);
        } else if (pattern.front() == '*') {
            pattern.remove_prefix(1);
            while (!text.empty() && folded(text, 0) != folded(pattern, 0))
                text.remove_prefix(1);
        } else {
            break;
        }
    }
    return folded(pattern, 0) - folded(text, 0);
}

std::optional<std::int64_t> parse_number(std::string_view word, int base)
{
    const int sign = take_sign(word);
    if ((base == 0 || base == 16) && starts_with_nocase(word, "0x")) {
        word.remove_prefix(2);
        base = 16;
    } else if (base == 0) {
        base = word.starts_with('0') ? 8 : 10;
    }

    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.begin(), word.end(), value, base);
    if (error != std::errc() || end != word.end() || word.starts_with('-'))
        return std::nullopt;
    return sign * value;
}

std::int32_t leading_number(std::string_view text)
{
    text = skipwhite(text);
    const int sign = take_sign(text);
    std::int64_t value = 0;
    for (; !text.empty() && is_digit(text.front()); text.remove_prefix(1))
        value = std::min<std::int64_t>(value * 10 + (text.front() - '0'), std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(sign * value);
}

} // namespace kelo
