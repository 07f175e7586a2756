// The units of nano time.
#pragma once

#include "wrapzo/timecode.h"

#include <cstdint>

namespace wrapzo {

constexpr std::int64_t nanos_per_microsecond = 10;
constexpr std::int64_t nanos_per_millisecond = 10'000;
constexpr std::int64_t nanos_per_second = 10'000'000;
constexpr std::int64_t nanos_per_minute = 60 * nanos_per_second;

constexpr bool is_time_code(std::int32_t type)
{
    return type >= BV_SMPTE_30 && type <= BV_SMPTE_NON_DROP;
}

// The hours, minutes and seconds together.
constexpr std::int64_t whole_seconds(const _smpteval& value)
{
    return (std::int64_t{value.hours} * 60 + value.minutes) * 60 + value.seconds;
}

// Sets hours, minutes and seconds; whole days are dropped.
constexpr void set_whole_seconds(_smpteval& value, std::int64_t seconds)
{
    value.hours = static_cast<std::uint32_t>(seconds / 3600 % 24);
    value.minutes = static_cast<std::uint32_t>(seconds / 60 % 60);
    value.seconds = static_cast<std::uint32_t>(seconds % 60);
}

} // namespace wrapzo
