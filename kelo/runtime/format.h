// The node's formatting engine. Arguments are typed, and a format is a literal that the compiler checks against them.
//
//   %d              32 bits, signed              %c         a character (nothing for NUL)
//   %u %x %o %b     16 bits; 32 with 'l'         %s         a text
//   %p              32 bits of a pointer         %a %la     an ax25_addr with, without its SSID
//   %t %T           local, universal time        %j         an ip_addr (nothing for 0.0.0.0)
//   %lt %lT         the same with the date       %v         the milliseconds left on a timer_entry
//   %i %li          a duration in s, in ms       %n         a byte count in four characters
//
// Flags come in the order ' ', '+', '#', '-', '0'. Hexadecimal is in upper case, or with '#' in lower case behind
// "0x". A precision cuts every conversion, numbers too. Any other letter prints '%'.
#pragma once

#include "runtime/format_syntax.h"
#include "runtime/ip_addr.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace kelo {

struct ax25_addr;
struct timer_entry;

template <class T>
consteval ArgumentKind argument_kind()
{
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return ArgumentKind::integer;
    else if constexpr (std::is_same_v<T, ax25_addr>)
        return ArgumentKind::callsign;
    else if constexpr (std::is_same_v<T, ip_addr>)
        return ArgumentKind::address;
    else if constexpr (std::is_same_v<T, timer_entry>)
        return ArgumentKind::timer;
    else if constexpr (std::is_convertible_v<const T&, std::string_view>)
        return ArgumentKind::text;
    else if constexpr (std::is_pointer_v<T>)
        return ArgumentKind::pointer;
    else
        return ArgumentKind::text;
}

// One argument on its way to the engine. It refers to texts and records, so it lives no longer than the call.
struct FormatArgument {
    ArgumentKind kind = ArgumentKind::none;
    std::uint32_t number = 0;
    std::string_view text;
    const void* record = nullptr;

    FormatArgument() = default;

    template <class T>
    FormatArgument(const T& value) : kind(argument_kind<T>())
    {
        constexpr ArgumentKind given = argument_kind<T>();
        if constexpr (given == ArgumentKind::integer)
            number = static_cast<std::uint32_t>(value);
        else if constexpr (given == ArgumentKind::pointer)
            number = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(value));
        else if constexpr (given == ArgumentKind::address)
            number = value.number();
        else if constexpr (given != ArgumentKind::text)
            record = &value;
        else if constexpr (!std::is_array_v<T> && std::is_convertible_v<const T&, std::string_view>)
            text = value;
        else // a field of fixed size, which has no NUL when it is full
            text = {std::begin(value), std::find(std::begin(value), std::end(value), '\0')};
    }
};

using FormatArguments = std::initializer_list<FormatArgument>;

// Marks a format that the program picks from one of its own tables at run time. Never use it on text from outside.
struct TableFormat {
    std::string_view text;
};

// Not defined: the compiler names it when a format and its arguments disagree.
void format_does_not_match_its_arguments();

// A format for arguments of the given types, and the place where it was written.
template <class... Args>
struct CheckedFormat {
    std::string_view text;
    std::source_location where;

    consteval CheckedFormat(const char* literal, std::source_location place = std::source_location::current())
        : text(literal), where(place)
    {
        const std::array<ArgumentKind, sizeof...(Args)> kinds{argument_kind<Args>()...};
        if (!format_syntax::matches(text, kinds))
            format_does_not_match_its_arguments();
    }

    CheckedFormat(TableFormat format, std::source_location place = std::source_location::current())
        : text(format.text), where(place)
    {}
};

template <class... Args>
using Format = CheckedFormat<std::type_identity_t<Args>...>;

// Where the engine writes, one character at a time. `putc` may switch processes.
struct print_sink {
    void (*putc)(void* context, char c);
    void* context = nullptr;
    bool mask_controls = false; // control bytes that come from arguments are written as '.'
};

// A sink that appends to `text`.
print_sink string_sink(std::string& text);

// Formats into `sink` and returns the number of characters. An argument that is missing or of the wrong kind prints
// nothing.
int vformat(const print_sink& sink, std::string_view format, FormatArguments arguments);

int xvsprintf(std::span<char> destination, std::string_view format, FormatArguments arguments);
std::string vformatted(std::string_view format, FormatArguments arguments);

// Formats into `destination`, cut to fit and terminated. Returns the length stored.
template <class... Args>
int xsprintf(std::span<char> destination, Format<Args...> format, const Args&... arguments)
{
    return xvsprintf(destination, format.text, {FormatArgument(arguments)...});
}

// The formatted text as a string.
template <class... Args>
std::string formatted(Format<Args...> format, const Args&... arguments)
{
    return vformatted(format.text, {FormatArgument(arguments)...});
}

} // namespace kelo
