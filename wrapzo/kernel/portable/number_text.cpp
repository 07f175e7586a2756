#include "kernel/portable/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace wrapzo {
namespace {

constexpr int most_decimals = 9;
constexpr int longest_word = 63;
constexpr std::size_t number_chars = 1025;

bool begins_with(const char* text, std::string_view sign)
{
    return !sign.empty() && std::strncmp(text, sign.data(), sign.size()) == 0;
}

int hexadecimal_digit(char character)
{
    if (is_digit(character))
        return character - '0';
    const char lower = static_cast<char>(character | 0x20);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// Rewrites the number that begins the word in the C library's notation, and returns where it ended.
const char* normalize(TextSink& out, const char* text, const Separators& separators)
{
    const char* const end = word_end(text);
    const char* const start = skip_blanks(text);
    const char* at = start;
    at += *at == '(';
    at += *at == '-';
    if (at != start)
        out.append('-');
    while (at < end) {
        if (begins_with(at, separators.thousands)) {
            at += separators.thousands.size();
        } else if (begins_with(at, separators.decimal)) {
            out.append('.');
            at += separators.decimal.size();
        } else if (is_digit(*at)) {
            out.append(*at++);
        } else {
            break;
        }
    }
    return at;
}

} // namespace

void append_localized(TextSink& out, const TextEnvironment& environment, const char* text, int decimals, bool grouped)
{
    const char* const start = text + std::strcspn(text, "-.0123456789");
    const char* const point = skip_digits(start + (*start == '-'));
    const char* const end = *point == '.' ? skip_digits(point + 1) : point;
    if (decimals < 0)
        decimals = end == point ? 0 : static_cast<int>(end - point - 1);

    const FixedText<number_chars> number({start, end});
    out.append({text, start});
    if (number.was_cut() || start == end || !environment.append_number(out, number.c_str(), decimals, grouped))
        out.append({start, end});
    out.append(end);
}

void append_rounded(TextSink& out, double value, int decimals)
{
    if (!std::isfinite(value)) {
        out.print("%f", value);
        return;
    }
    decimals = std::clamp(decimals, 0, most_decimals);
    const double units = std::pow(10.0, decimals);
    double whole = 0;
    double fraction = std::round(std::modf(std::fabs(value), &whole) * units);
    if (fraction == units) {
        fraction = 0;
        ++whole;
    }
    if (value < 0 && (whole != 0 || fraction != 0))
        out.append('-');
    out.print("%.0f", whole);
    if (decimals > 0)
        out.print(".%0*.0f", decimals, fraction);
}

Parsed<std::uint64_t> parse_unsigned(const char* text, std::string_view thousands_separator)
{
    std::uint64_t value = 0;
    for (text = skip_blanks(text); is_digit(*text);) {
        value = value * 10 + (*text++ - '0');
        if (begins_with(text, thousands_separator) && is_digit(text[thousands_separator.size()]))
            text += thousands_separator.size();
    }
    return {value, text};
}

Parsed<std::uint64_t> parse_hexadecimal(const char* text)
{
    text = skip_blanks(text);
    if (begins_with(text, "0x") || begins_with(text, "0X"))
        text += 2;
    std::uint64_t value = 0;
    for (; hexadecimal_digit(*text) >= 0; ++text)
        value = value * 16 + hexadecimal_digit(*text);
    return {value, text};
}

const char* word_end(const char* text)
{
    text = skip_blanks(text);
    for (int length = 0; length < longest_word && *text != '\0' && !is_blank(*text); ++length)
        ++text;
    return text;
}

Parsed<std::int64_t> parse_signed(const char* text, const Separators& separators)
{
    FixedText<longest_word + 1> number;
    const char* const end = normalize(number, text, separators);
    char* converted = nullptr;
    const std::int64_t value = std::strtoll(number.c_str(), &converted, 10);
    return {value, converted == number.c_str() ? skip_blanks(text) : end};
}

Parsed<double> parse_double(const char* text, const Separators& separators)
{
    FixedText<longest_word + 1> number;
    normalize(number, text, separators);
    char* converted = nullptr;
    const double value = std::strtod(number.c_str(), &converted);
    return {value, converted == number.c_str() ? skip_blanks(text) : word_end(text)};
}

} // namespace wrapzo
