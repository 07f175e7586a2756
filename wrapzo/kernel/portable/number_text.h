// Numbers to and from text.
#pragma once

#include "kernel/portable/text_environment.h"

#include <cstdint>

namespace wrapzo {

// As the number of decimals: as many as the text has.
constexpr int own_decimals = -1;

// Appends `text` with its first number in the locale's form. What surrounds the number is kept, and so is a number
// that the system refuses.
void append_localized(TextSink& out, const TextEnvironment& environment, const char* text, int decimals, bool grouped);

// Appends the value rounded half up to 0 to 9 decimals, with "." as the decimal sign and no "-" in front of a zero.
void append_rounded(TextSink& out, double value, int decimals);

template <typename Number>
struct Parsed {
    Number value;
    const char* end; // the first character that is not part of the number

    // Whether the text held something else than a number.
    bool is_garbage() const { return value == 0 && *end != '\0' && !is_blank(*end); }
};

// Decimal digits after optional blanks, with thousands separators between them. The value wraps.
Parsed<std::uint64_t> parse_unsigned(const char* text, std::string_view thousands_separator);

// Hexadecimal digits after optional blanks and an optional "0x". The value wraps.
Parsed<std::uint64_t> parse_hexadecimal(const char* text);

// The end of the word after optional blanks: the next blank, but at most 63 characters on.
const char* word_end(const char* text);

// The whole part of the number that begins that word, limited to 64 bits. "-12" and "(12)" are negative.
Parsed<std::int64_t> parse_signed(const char* text, const Separators& separators);

// The number that begins that word. The end is the word's, or its start when it holds no number.
Parsed<double> parse_double(const char* text, const Separators& separators);

} // namespace wrapzo
