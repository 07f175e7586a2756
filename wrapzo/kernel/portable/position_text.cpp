#include "kernel/portable/position_text.h"

#include "kernel/portable/arithmetic.h"
#include "kernel/portable/formatter.h"
#include "kernel/portable/nano_time.h"

#include <cmath>
#include <iterator>

static_assert(sizeof(_bvposfmt) == 40);

namespace wrapzo {
namespace {

// Rounding errors must not move the first instant of a frame or measure into the one before it.
constexpr double frame_tolerance = 0.00001;
constexpr double measure_tolerance = 0.00005;

constexpr double slowest_rounded_frame_rate = 0.01;
constexpr double milliseconds_per_second = 1000;

constexpr const char* integer_pattern = "$I64d";
constexpr const char* whole_pattern = "$.0f";
constexpr const char* short_clock_pattern = "%02u$:%02u$:%02u";
constexpr const char* time_code_pattern = "%02u:%02u:%02u:%02u";

struct Style {
    const char* pattern;
    const char* short_pattern = pattern;
    std::int32_t time_code = BV_SMPTE_PLAIN;
};

constexpr Style integer_style = {integer_pattern};
constexpr Style decimal_style = {"$.3f", whole_pattern};
constexpr Style music_style = {"$u$&:%u$&.%03u", "$u$&:%u"};
constexpr Style film_style = {"$I64d+$I64d"};

constexpr Style time_code_style(std::int32_t type, const char* pattern = time_code_pattern)
{
    return {pattern, pattern, type};
}

// In the order of the BV_POS_ numbers.
constexpr Style styles[] = {
    integer_style,
    {"%02u$:%02u$:%02u$*%03u", short_clock_pattern},
    decimal_style,
    {"%02u$:%02u$:%02u$*%02u", short_clock_pattern},
    decimal_style,
    music_style,
    time_code_style(BV_SMPTE_NON_DROP),
    time_code_style(BV_SMPTE_30),
    time_code_style(BV_SMPTE_DROP, "%02u:%02u:%02u;%02u"),
    time_code_style(BV_SMPTE_EBU),
    time_code_style(BV_SMPTE_FILM),
    integer_style,
    integer_style,
    music_style,
    decimal_style,
    film_style,
    film_style,
    {time_code_pattern, short_clock_pattern},
};
static_assert(std::size(styles) == BV_POS_CD + 1);

const Style& style_of(std::int32_t format_type)
{
    return format_type >= 0 && format_type < std::ssize(styles) ? styles[format_type] : integer_style;
}

// Hands the fields of a time that is not negative to a pattern.
struct PositionWriter {
    TextSink& out;
    const TextEnvironment& environment;
    const _bvposfmt& format;
    std::int64_t time;
    const char* pattern;

    double seconds() const { return static_cast<double>(time) / nanos_per_second; }
    double frames() const { return seconds() * format.frame_rate + frame_tolerance; }
    double beats() const { return static_cast<double>(time) * format.tempo / nanos_per_minute; }

    std::int64_t samples() const
    {
        const std::int64_t in_last_second = time % nanos_per_second * format.sample_rate;
        return saturated_sum(saturated_product(time / nanos_per_second, format.sample_rate),
                             (in_last_second + nanos_per_second / 2) / nanos_per_second);
    }

    void integer(std::int64_t value) const { append_printf(out, environment, pattern, value); }

    // Without decimals the number is cut, not rounded: 2.9 seconds lie in second 2.
    void decimal(double value) const
    {
        if (std::string_view(pattern) == whole_pattern)
            append_printf(out, environment, integer_pattern, truncated(std::floor(value)));
        else
            append_printf(out, environment, pattern, value);
    }

    void clock(double frame_rate) const
    {
        _smpteval value = {time_code_type(format.type), 0, 0, 0, 0};
        BvNanoTimeToHMSF(time, &value, frame_rate);
        append_printf(out, environment, pattern, value.hours, value.minutes, value.seconds, value.frames);
    }

    void music(std::uint32_t first) const
    {
        std::int32_t measure = 0;
        std::int32_t beat = 0;
        std::int32_t tick = 0;
        BvNanoTimeToMeasures(time, &format, &measure, &beat, &tick);
        append_printf(out, environment, pattern, measure + first, beat + first, tick);
    }

    void film(int per_foot) const
    {
        const std::int64_t count = truncated(frames());
        append_printf(out, environment, pattern, count / per_foot, count % per_foot);
    }

    void write(std::uint32_t flags) const;
};

void PositionWriter::write(std::uint32_t flags) const
{
    if (time_code_type(format.type) != BV_SMPTE_PLAIN)
        return clock(0);
    switch (format.type) {
    case BV_POS_SAMPLES:
        return integer(samples());
    case BV_POS_CLOCK:
        return clock(milliseconds_per_second);
    case BV_POS_SECONDS:
        return decimal(seconds());
    case BV_POS_CLOCK_AND_FRAMES:
        return clock(format.frame_rate);
    case BV_POS_FRAMES:
        return decimal(frames());
    case BV_POS_MEASURES:
    case BV_POS_MEASURES_FROM_ZERO:
        return music(counts_from_one(format, flags) ? 1 : 0);
    case BV_POS_NANO_TIME:
        return integer(time);
    case BV_POS_MICROSECONDS:
        return integer(saturated_sum(time, nanos_per_microsecond / 2) / nanos_per_microsecond);
    case BV_POS_BEATS:
        return decimal(beats());
    case BV_POS_FEET_16MM:
    case BV_POS_FEET_35MM:
        return film(frames_per_foot(format.type == BV_POS_FEET_16MM));
    case BV_POS_CD:
        return clock(cd_frame_rate);
    default:
        return append_printf(out, environment, integer_pattern, time);
    }
}

} // namespace

std::int32_t time_code_type(std::int32_t format_type)
{
    return style_of(format_type).time_code;
}

const char* default_pattern(std::int32_t format_type, bool is_short)
{
    return is_short ? style_of(format_type).short_pattern : style_of(format_type).pattern;
}

void append_position(TextSink& out, const TextEnvironment& environment, const _bvposfmt& format, std::int64_t time,
                     const char* pattern, std::uint32_t flags)
{
    if (!(flags & BV_TIME_ABSOLUTE))
        time = saturated_sum(time, negated(format.offset));
    if (time < 0) {
        out.append('-');
        time = negated(time);
    }
    PositionWriter{out, environment, format, time, pattern}.write(flags);
}

void append_ticks(TextSink& out, const TextEnvironment& environment, const _bvposfmt& format, std::int64_t ticks,
                  bool from_one, bool is_short, int tick_divisor)
{
    const std::int64_t per_beat = format.ticks_per_beat;
    const std::int64_t per_measure = per_beat * format.beats_per_measure;
    std::int64_t measure = divide_or_zero(ticks, per_measure);
    std::int64_t in_measure = per_measure == 0 ? 0 : ticks % per_measure;
    if (in_measure < 0) {
        --measure;
        in_measure += per_measure;
    }
    const std::int64_t beat = divide_or_zero(in_measure, per_beat);
    const auto tick = divide_or_zero<std::int64_t>(in_measure - beat * per_beat, tick_divisor);
    append_printf(out, environment, is_short ? "%d$&:%1u" : "%d$&:%u$&.%03u",
                  static_cast<std::uint32_t>(measure) + (from_one && measure >= 0),
                  static_cast<std::uint32_t>(beat) + from_one, static_cast<std::uint32_t>(tick));
}

} // namespace wrapzo

using namespace wrapzo;

void WINAPI BvNanoTimeToMeasures(int64_t time, const _bvposfmt* format, int32_t* measure, int32_t* beat, int32_t* tick)
{
    const double per_measure = format->beats_per_measure;
    const double measures =
        divide_or_zero(static_cast<double>(time) * format->tempo, per_measure) / nanos_per_minute + measure_tolerance;
    const double beats = (measures - std::trunc(measures)) * per_measure;
    *measure = truncated<int32_t>(measures);
    *beat = truncated<int32_t>(beats);
    *tick = truncated<int32_t>((beats - std::trunc(beats)) * format->ticks_per_beat);
}

void WINAPI BvNanoTimeToHMSF(int64_t time, _smpteval* value, double frame_rate)
{
    if (is_time_code(value->type))
        return BVSMPTE_NanoToSMPTE(time, value);
    double seconds = static_cast<double>(time) / nanos_per_second;
    if (frame_rate > slowest_rounded_frame_rate)
        seconds += 0.5 / frame_rate;
    set_whole_seconds(*value, truncated(seconds));
    value->frames = truncated<uint32_t>((seconds - std::trunc(seconds)) * frame_rate);
}

int64_t WINAPI BvHMSFToNanoTime(const _smpteval* value, double frame_rate)
{
    if (is_time_code(value->type))
        return BVSMPTE_SMPTEToNanos(value);
    const double seconds =
        static_cast<double>(whole_seconds(*value)) + divide_or_zero<double>(value->frames, frame_rate);
    return truncated(seconds * nanos_per_second + 0.5);
}
