// Splits a typed time such as "1:02:03.5" into its numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace wrapzo {

constexpr int most_time_fields = 4;

enum class DigitRuns {
    whole,
    in_pairs, // from the right: "10203" is 1, 02 and 03
};

struct TimeFields {
    std::array<std::uint32_t, most_time_fields> values{};
    int count = 0;
    std::string_view last_digits; // of the last field; none when a closing separator stands for it
    const char* end = nullptr;    // behind the last field read

    // The field `place` places left of the last one; 0 when the text had fewer.
    std::uint32_t from_right(int place) const { return place < count ? values[count - 1 - place] : 0; }
};

// Reads at most `most` fields. Anything but a digit separates them, and each separator behind the last digit, closing
// blanks aside, stands for a field of 0.
TimeFields split_time_fields(const char* text, int most, DigitRuns runs = DigitRuns::whole);

// The same for a first field that may be shown grouped, as in "1,831.4.288". A thousands separator is taken as one only
// while the text has numbers to spare, since it may also be what parts the fields.
TimeFields split_grouped_time_fields(const char* text, int most, std::string_view thousands_separator);

} // namespace wrapzo
