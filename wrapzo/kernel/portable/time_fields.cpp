#include "kernel/portable/time_fields.h"

#include "kernel/portable/code_page.h"

#include <algorithm>
#include <cstring>

namespace wrapzo {
namespace {

void add_field(TimeFields& fields, std::string_view digits)
{
    std::uint64_t value = 0;
    for (const char digit : digits)
        value = std::min<std::uint64_t>(value * 10 + (digit - '0'), UINT32_MAX);
    fields.values[fields.count++] = static_cast<std::uint32_t>(value);
    fields.last_digits = digits;
    fields.end = digits.data() + digits.size();
}

} // namespace

TimeFields split_time_fields(const char* text, int most, DigitRuns runs)
{
    TimeFields fields;
    fields.end = text;
    while (fields.count < most) {
        const char* const start = fields.end + std::strcspn(fields.end, "0123456789");
        const std::size_t length = skip_digits(start) - start;
        if (length == 0)
            break;
        add_field(fields, {start, runs == DigitRuns::in_pairs ? 2 - length % 2 : length});
    }
    while (fields.count > 0 && fields.count < most && *skip_blanks(fields.end) != '\0')
        add_field(fields, {fields.end + 1, fields.end + 1});
    return fields;
}

} // namespace wrapzo
