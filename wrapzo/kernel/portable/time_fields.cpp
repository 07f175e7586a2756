#include "kernel/portable/time_fields.h"

#include "kernel/portable/code_page.h"

#include <algorithm>
#include <cstring>

namespace wrapzo {
namespace {

constexpr std::size_t group_digits = 3;

// Empty when no digit follows.
std::string_view next_digits(const char* text)
{
    const char* const start = text + std::strcspn(text, "0123456789");
    return {start, skip_digits(start)};
}

void add_field(TimeFields& fields, std::string_view number)
{
    std::uint64_t value = 0;
    for (const char character : number) {
        if (is_digit(character))
            value = std::min<std::uint64_t>(value * 10 + (character - '0'), UINT32_MAX);
    }
    fields.values[fields.count++] = static_cast<std::uint32_t>(value);
    fields.last_digits = number;
    fields.end = number.data() + number.size();
}

void add_remaining_fields(TimeFields& fields, int most, DigitRuns runs)
{
    while (fields.count < most) {
        const std::string_view digits = next_digits(fields.end);
        if (digits.empty())
            break;
        add_field(fields, runs == DigitRuns::in_pairs ? digits.substr(0, 2 - digits.size() % 2) : digits);
    }
    while (fields.count > 0 && fields.count < most && *skip_blanks(fields.end) != '\0')
        add_field(fields, {fields.end + 1, fields.end + 1});
}

// Whether a group of thousands begins at `at`, with at least `later_fields` numbers behind it.
bool is_spare_group(const char* at, std::string_view separator, int later_fields)
{
    std::string_view digits = next_digits(at);
    if (std::string_view(at, digits.data()) != separator || digits.size() != group_digits)
        return false;
    for (; later_fields > 0; --later_fields)
        digits = next_digits(digits.data() + digits.size());
    return !digits.empty();
}

} // namespace

TimeFields split_time_fields(const char* text, int most, DigitRuns runs)
{
    TimeFields fields;
    fields.end = text;
    add_remaining_fields(fields, most, runs);
    return fields;
}

TimeFields split_grouped_time_fields(const char* text, int most, std::string_view thousands_separator)
{
    const std::string_view first = next_digits(text);
    if (first.empty() || first.size() > group_digits)
        return split_time_fields(text, most);
    const char* end = first.data() + first.size();
    while (is_spare_group(end, thousands_separator, most - 1))
        end += thousands_separator.size() + group_digits;

    TimeFields fields;
    add_field(fields, {first.data(), end});
    add_remaining_fields(fields, most, DigitRuns::whole);
    return fields;
}

} // namespace wrapzo
