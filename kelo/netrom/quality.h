// NetROM's two measures of a route: a quality of 0 to 255, and a time in units of 10 ms.
#pragma once

#include "runtime/isqrt.h"

#include <array>
#include <cstdint>

namespace kelo {

constexpr uint16_t unreachable_time = 60000;
constexpr uint8_t unreachable_hops = 30;
constexpr uint8_t best_quality = 255;
constexpr uint32_t ms_per_time_unit = 10;

// Quality falls with the square of the time and is used up at `time_of_no_quality`.
constexpr uint32_t time_of_no_quality = 13107;
constexpr uint32_t time_square_per_quality = 671089;
constexpr uint8_t least_usable_quality = 11;

inline constexpr auto quality_times = [] {
    std::array<uint16_t, best_quality + 1> times{};
    for (uint32_t quality = 0; quality < times.size(); ++quality)
        times[quality] = quality < least_usable_quality ? unreachable_time
                                                        : time_of_no_quality - isqrt(quality * time_square_per_quality);
    return times;
}();

constexpr uint16_t qual2time(uint8_t quality)
{
    return quality_times[quality];
}

constexpr uint8_t time2qual(uint32_t time)
{
    const uint32_t margin = time < time_of_no_quality ? time_of_no_quality - time : 0;
    return static_cast<uint8_t>(margin * margin / time_square_per_quality);
}

} // namespace kelo
