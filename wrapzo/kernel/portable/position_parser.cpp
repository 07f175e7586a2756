#include "kernel/portable/position_text.h"

#include "kernel/portable/arithmetic.h"
#include "kernel/portable/nano_time.h"
#include "kernel/portable/time_fields.h"

#include <cmath>
#include <cstring>

namespace wrapzo {
namespace {

constexpr int clock_fields = 3;
constexpr int music_fields = 3;
constexpr int film_fields = 2;

TimeFields read_fields(const char* text, int most, const char** end)
{
    const TimeFields fields = split_time_fields(text, most);
    if (end)
        *end = fields.end;
    return fields;
}

// Hours, minutes and seconds from the fields that stand `skipped` places left of the last.
_smpteval clock_of(const TimeFields& fields, int skipped)
{
    return {BV_SMPTE_PLAIN, fields.from_right(skipped + 2), fields.from_right(skipped + 1), fields.from_right(skipped),
            0};
}

int milliseconds_of(std::string_view decimals)
{
    int milliseconds = 0;
    for (std::size_t place = 0; place < 3; ++place)
        milliseconds = milliseconds * 10 + (place < decimals.size() ? decimals[place] - '0' : 0);
    return milliseconds;
}

std::uint32_t from_zero(std::uint32_t number, bool counted_from_one)
{
    return counted_from_one && number > 0 ? number - 1 : number;
}

std::int64_t nanos_of(double units, double per_second)
{
    return truncated(std::floor(divide_or_zero(units, per_second) * nanos_per_second + 0.5));
}

std::int64_t nanos_of_samples(std::int64_t samples, std::int64_t rate)
{
    if (rate == 0)
        return 0;
    return saturated_sum(saturated_product(samples / rate, nanos_per_second),
                         (samples % rate * nanos_per_second + rate / 2) / rate);
}

std::int64_t nanos_of_time_code(const char* text, std::int32_t type)
{
    _smpteval value = {type, 0, 0, 0, 0};
    BVSMPTE_TextToSMPTE(text, &value);
    return BvHMSFToNanoTime(&value, cd_frame_rate);
}

// Only the formats that can tell where they stopped change `end`.
std::int64_t parse_magnitude(const char* text, const Separators& separators, const _bvposfmt& format,
                             std::uint32_t flags, const char*& end)
{
    const bool is_short = flags & BV_TIME_SHORT;
    const auto take = [&end](auto parsed) {
        end = parsed.end;
        return parsed.value;
    };
    if (time_code_type(format.type) != BV_SMPTE_PLAIN)
        return nanos_of_time_code(text, time_code_type(format.type));
    switch (format.type) {
    case BV_POS_SAMPLES:
        return nanos_of_samples(take(parse_signed(text, separators)), format.sample_rate);
    case BV_POS_CLOCK:
        return saturated_product(BvTextToTimeToken(text, &format, is_short, &end), nanos_per_millisecond);
    case BV_POS_SECONDS:
        return nanos_of(take(parse_double(text, separators)), 1);
    case BV_POS_CLOCK_AND_FRAMES:
        return BvTextToHMSFToken(text, &format, is_short, &end);
    case BV_POS_FRAMES:
        return nanos_of(take(parse_double(text, separators)), format.frame_rate);
    case BV_POS_MEASURES:
    case BV_POS_MEASURES_FROM_ZERO:
        return take(parse_music_time(text, separators, format, flags));
    case BV_POS_MICROSECONDS:
        return saturated_product(take(parse_signed(text, separators)), nanos_per_microsecond);
    case BV_POS_BEATS:
        return 0;
    case BV_POS_FEET_16MM:
    case BV_POS_FEET_35MM:
        return parse_feet_and_frames(text, separators, format, format.type == BV_POS_FEET_16MM);
    case BV_POS_CD:
        return is_short ? BvTextToHMSFToken(text, &format, true, &end) : nanos_of_time_code(text, BV_SMPTE_PLAIN);
    default:
        return take(parse_signed(text, separators));
    }
}

} // namespace

Parsed<std::int64_t> parse_music_time(const char* text, const Separators& separators, const _bvposfmt& format,
                                      std::uint32_t flags)
{
    const int tick_fields = flags & BV_TIME_SHORT ? 0 : 1;
    const TimeFields fields = split_grouped_time_fields(text, music_fields - 1 + tick_fields, separators.thousands);
    const double measures = from_zero(fields.from_right(tick_fields + 1), counts_from_one(format, flags));
    const double beat = from_zero(fields.from_right(tick_fields), counts_from_one(format, flags));
    const double ticks = tick_fields == 0 ? 0 : fields.from_right(0);
    const double beats =
        measures * format.beats_per_measure + beat + divide_or_zero<double>(ticks, format.ticks_per_beat);
    return {truncated(divide_or_zero(beats * nanos_per_minute, format.tempo)), fields.end};
}

std::int64_t parse_feet_and_frames(const char* text, const Separators& separators, const _bvposfmt& format,
                                   bool sixteen_millimetre)
{
    const TimeFields fields = split_grouped_time_fields(text, film_fields, separators.thousands);
    const double feet = fields.from_right(1);
    return nanos_of(feet * frames_per_foot(sixteen_millimetre) + fields.from_right(0), format.frame_rate);
}

Parsed<std::int64_t> parse_position(const char* text, const Separators& separators, const _bvposfmt& format,
                                    std::uint32_t flags)
{
    text = skip_blanks(text);
    const bool negative = *text == '-';
    const char* end = text + std::strlen(text);
    const std::int64_t magnitude = parse_magnitude(text + negative, separators, format, flags, end);
    const std::int64_t offset = flags & BV_TIME_ABSOLUTE ? 0 : format.offset;
    return {saturated_sum(negative ? negated(magnitude) : magnitude, offset), end};
}

} // namespace wrapzo

using namespace wrapzo;

int64_t WINAPI BvTextToTimeToken(const char* text, const _bvposfmt*, int is_short, const char** end)
{
    const TimeFields fields = read_fields(text, is_short ? clock_fields : clock_fields + 1, end);
    if (is_short || (fields.count == 1 && is_digit(*text)))
        return whole_seconds(clock_of(fields, 0)) * 1000;
    return whole_seconds(clock_of(fields, 1)) * 1000 + milliseconds_of(fields.last_digits);
}

int64_t WINAPI BvTextToHMSFToken(const char* text, const _bvposfmt* format, int is_short, const char** end)
{
    const int frame_fields = is_short ? 0 : 1;
    const TimeFields fields = read_fields(text, clock_fields + frame_fields, end);
    _smpteval value = clock_of(fields, frame_fields);
    value.frames = is_short ? 0 : fields.from_right(0);
    return BvHMSFToNanoTime(&value, format->frame_rate);
}

int64_t WINAPI BvTextToTicks(const char* text, const _bvposfmt* format, int numbering, int tick_factor)
{
    const bool negative = *skip_blanks(text) == '-';
    const auto values = split_time_fields(text, music_fields).values;
    const int64_t measure = negative ? -int64_t{values[0]} : from_zero(values[0], numbering == 1);
    const int64_t beats = measure * format->beats_per_measure + from_zero(values[1], numbering == 1);
    return saturated_sum(saturated_product(beats, format->ticks_per_beat), int64_t{values[2]} * tick_factor);
}
