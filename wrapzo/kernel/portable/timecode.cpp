#include "wrapzo/timecode.h"

#include "kernel/portable/arithmetic.h"
#include "kernel/portable/code_page.h"
#include "kernel/portable/nano_time.h"
#include "kernel/portable/time_fields.h"

#include <tuple>

namespace wrapzo {
namespace {

constexpr std::int64_t minutes_per_day = 24 * 60;
constexpr std::uint32_t stepped_hour_bits = 0x1F;

// Rounding errors must not move the first instant of a frame into the frame before it.
constexpr double frame_tolerance = 0.000005;
constexpr double nano_round_up = 0.999;

int frame_numbers_per_second(std::int32_t type)
{
    if (type == BV_SMPTE_EBU)
        return 25;
    return type == BV_SMPTE_FILM ? 24 : 30;
}

double frame_rate(std::int32_t type)
{
    return type == BV_SMPTE_DROP || type == BV_SMPTE_NON_DROP ? 30000.0 / 1001.0 : frame_numbers_per_second(type);
}

// Drop frame skips the frame numbers 0 and 1 at the start of every minute but each tenth.
std::int64_t dropped_frames(std::int32_t type, std::int64_t minutes)
{
    return type == BV_SMPTE_DROP ? 2 * (minutes - minutes / 10) : 0;
}

std::int64_t frame_count(const _smpteval& value)
{
    if (!is_time_code(value.type))
        return 0;
    const bool skipped =
        value.type == BV_SMPTE_DROP && value.minutes % 10 != 0 && value.seconds == 0 && value.frames < 2;
    return whole_seconds(value) * frame_numbers_per_second(value.type) + (skipped ? 2 : value.frames) -
           dropped_frames(value.type, std::int64_t{value.hours} * 60 + value.minutes);
}

void set_frame_count(_smpteval& value, std::int64_t count)
{
    if (!is_time_code(value.type))
        return;
    const int per_second = frame_numbers_per_second(value.type);
    const int per_minute = 60 * per_second;
    const std::int64_t per_day = minutes_per_day * per_minute - dropped_frames(value.type, minutes_per_day);
    count = (count % per_day + per_day) % per_day;

    // Adding the dropped frames can carry the number into a minute that drops some more.
    std::int64_t number = count;
    while (number != count + dropped_frames(value.type, number / per_minute))
        number = count + dropped_frames(value.type, number / per_minute);
    set_whole_seconds(value, number / per_second);
    value.frames = static_cast<std::uint32_t>(number % per_second);
}

void step(_smpteval& value, int frames)
{
    _smpteval start = value;
    start.hours &= stepped_hour_bits;
    set_frame_count(value, frame_count(start) + frames);
}

std::int64_t frame_start(double frames, double rate)
{
    return truncated(divide_or_zero(frames, rate) * nanos_per_second + nano_round_up);
}

} // namespace
} // namespace wrapzo

using namespace wrapzo;

uint32_t WINAPI BVSMPTE_SMPTEToFrameCount(const _smpteval* value)
{
    return static_cast<uint32_t>(frame_count(*value));
}

void WINAPI BVSMPTE_FrameCountToSMPTE(_smpteval* value, uint32_t frames)
{
    set_frame_count(*value, frames);
}

_smpteval* WINAPI BVSMPTE_AddSMPTE(_smpteval* a, const _smpteval* b)
{
    set_frame_count(*a, frame_count(*a) + frame_count(*b));
    return a;
}

_smpteval* WINAPI BVSMPTE_SubtractSMPTE(_smpteval* a, const _smpteval* b)
{
    set_frame_count(*a, frame_count(*a) - frame_count(*b));
    return a;
}

int WINAPI BVSMPTE_SMPTECompare(const _smpteval* a, const _smpteval* b)
{
    const auto order =
        std::tie(a->hours, a->minutes, a->seconds, a->frames) <=> std::tie(b->hours, b->minutes, b->seconds, b->frames);
    return std::is_gt(order) - std::is_lt(order);
}

void WINAPI BVSMPTE_IncrementByFrame(_smpteval* value, int)
{
    step(*value, 1);
}

void WINAPI BVSMPTE_DeccrementByFrame(_smpteval* value, int)
{
    step(*value, -1);
}

void WINAPI BVSMPTE_NanoToSMPTE(int64_t time, _smpteval* value)
{
    const double frames = static_cast<double>(time) * frame_rate(value->type) / nanos_per_second;
    set_frame_count(*value, truncated(frames + frame_tolerance));
}

int64_t WINAPI BVSMPTE_SMPTEToNanos(const _smpteval* value)
{
    return frame_start(static_cast<double>(frame_count(*value)), frame_rate(value->type));
}

int64_t WINAPI BVSMPTE_SmpteLikeToNanos(double rate, const _smpteval* value)
{
    return frame_start(static_cast<double>(whole_seconds(*value)) * rate + value->frames, rate);
}

int WINAPI BVSMPTE_TextToSMPTE(const char* text, _smpteval* value)
{
    const TimeFields fields = split_time_fields(text, most_time_fields, DigitRuns::in_pairs);
    *value = {value->type, fields.from_right(3), fields.from_right(2), fields.from_right(1), fields.from_right(0)};
    if (is_time_code(value->type)) {
        value->seconds += value->frames / frame_numbers_per_second(value->type);
        value->frames %= frame_numbers_per_second(value->type);
    }
    set_whole_seconds(*value, whole_seconds(*value));
    return *skip_blanks(fields.end) == '\0' ? 0 : static_cast<unsigned char>(*fields.end);
}
