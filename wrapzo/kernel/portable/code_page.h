// Stepping through multi-byte texts by characters, and the classes of ASCII characters.
#pragma once

#include <array>
#include <bitset>
#include <string_view>

namespace wrapzo {

struct CodePage {
    std::bitset<256> lead_bytes;
    std::array<char, 256> upper_case = ascii_upper_case();

    // The one or two bytes of the character at `at`; none at the terminator. A lead byte at the end stands alone.
    std::string_view character(const char* at) const
    {
        if (*at == '\0')
            return {};
        return {at, lead_bytes[static_cast<unsigned char>(*at)] && at[1] != '\0' ? 2U : 1U};
    }

    template <typename Char>
    Char* next(Char* at) const
    {
        return at + character(at).size();
    }

    // The character in front of `at`, or `start` when there is none.
    template <typename Char>
    Char* previous(Char* start, Char* at) const
    {
        if (at <= start)
            return start;
        // A trail byte can look like a lead byte, so only the length of the run of such bytes tells which is which.
        Char* run = at - 1;
        while (run > start && lead_bytes[static_cast<unsigned char>(run[-1])])
            --run;
        return (at - run) % 2 == 0 ? at - 2 : at - 1;
    }

    // Whether the characters at `a` and `b` are the same but for case.
    bool same_letter(const char* a, const char* b) const
    {
        if (character(a).size() != 1 || character(b).size() != 1)
            return character(a) == character(b);
        return upper_case[static_cast<unsigned char>(*a)] == upper_case[static_cast<unsigned char>(*b)];
    }

    static constexpr std::array<char, 256> ascii_upper_case()
    {
        std::array<char, 256> table{};
        for (int code = 0; code < 256; ++code)
            table[code] = static_cast<char>(code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code);
        return table;
    }
};

constexpr bool is_digit(char character)
{
    return character >= '0' && character <= '9';
}

constexpr bool is_blank(char character)
{
    return character == ' ' || (character >= '\t' && character <= '\r');
}

// The byte as a dump shows it: "." unless it is printable ASCII.
constexpr char printable(unsigned char byte)
{
    return byte >= ' ' && byte <= '~' ? static_cast<char>(byte) : '.';
}

constexpr const char* skip_blanks(const char* text)
{
    while (is_blank(*text))
        ++text;
    return text;
}

constexpr const char* skip_digits(const char* text)
{
    while (is_digit(*text))
        ++text;
    return text;
}

} // namespace wrapzo
