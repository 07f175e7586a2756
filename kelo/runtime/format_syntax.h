// The grammar of a format's directives, shared by the engine and by the compile-time check of its arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kelo {

enum class ArgumentKind : std::uint8_t { none, integer, text, pointer, callsign, address, timer };

// What follows one '%': [ ][+][#][-][0][width|*][.precision|.*][l][h]conversion
struct Directive {
    static constexpr std::size_t unlimited = 0x7fffffff;

    bool space = false;
    bool plus = false;
    bool alternate = false;
    bool left = false;
    bool zero = false;
    bool is_long = false;
    bool width_from_argument = false;
    bool precision_from_argument = false;
    std::size_t width = 0;
    std::size_t precision = unlimited;
    char conversion = '%'; // in lower case, but for 'T'
};

namespace format_syntax {

constexpr bool skip(std::string_view& text, char c)
{
    if (!text.starts_with(c))
        return false;
    text.remove_prefix(1);
    return true;
}

constexpr bool starts_with_digit(std::string_view text)
{
    return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

constexpr std::size_t take_number(std::string_view& text)
{
    std::size_t number = 0;
    for (; starts_with_digit(text); text.remove_prefix(1))
        number = number * 10 + (text.front() - '0');
    return number;
}

// Takes the directive at the start of `text`, which stands just behind the '%'.
constexpr Directive take_directive(std::string_view& text)
{
    Directive directive;
    directive.space = skip(text, ' ');
    directive.plus = skip(text, '+');
    directive.alternate = skip(text, '#');
    directive.left = skip(text, '-');
    directive.zero = skip(text, '0');
    directive.width_from_argument = skip(text, '*');
    if (!directive.width_from_argument)
        directive.width = take_number(text);
    if (skip(text, '.')) {
        if (starts_with_digit(text))
            directive.precision = take_number(text);
        else
            directive.precision_from_argument = skip(text, '*');
    }
    directive.is_long = skip(text, 'l') || skip(text, 'L');
    if (!skip(text, 'h'))
        skip(text, 'H');
    if (text.empty())
        return directive;

    const char letter = text.front();
    text.remove_prefix(1);
    directive.conversion = letter >= 'A' && letter <= 'Z' && letter != 'T' ? char(letter - 'A' + 'a') : letter;
    return directive;
}

// The kind of argument that a conversion prints; `none` for "%%" and for unknown letters.
constexpr ArgumentKind kind_for(char conversion)
{
    if (std::string_view("duxobctTin").find(conversion) != std::string_view::npos)
        return ArgumentKind::integer;
    switch (conversion) {
    case 's':
        return ArgumentKind::text;
    case 'p':
        return ArgumentKind::pointer;
    case 'a':
        return ArgumentKind::callsign;
    case 'j':
        return ArgumentKind::address;
    case 'v':
        return ArgumentKind::timer;
    default:
        return ArgumentKind::none;
    }
}

// "%p" also prints numbers, such as process identifiers.
constexpr bool fits(ArgumentKind given, ArgumentKind wanted)
{
    return given == wanted || (wanted == ArgumentKind::pointer && given == ArgumentKind::integer);
}

// True when `text` consumes exactly the arguments of `kinds`.
constexpr bool matches(std::string_view text, std::span<const ArgumentKind> kinds)
{
    std::size_t next = 0;
    const auto take = [&](ArgumentKind wanted) { return next < kinds.size() && fits(kinds[next++], wanted); };
    while (!text.empty()) {
        if (!skip(text, '%')) {
            text.remove_prefix(1);
            continue;
        }
        const Directive directive = take_directive(text);
        const ArgumentKind wanted = kind_for(directive.conversion);
        if ((directive.width_from_argument && !take(ArgumentKind::integer)) ||
            (directive.precision_from_argument && !take(ArgumentKind::integer)) ||
            (wanted != ArgumentKind::none && !take(wanted)))
            return false;
    }
    return next == kinds.size();
}

} // namespace format_syntax
} // namespace kelo
