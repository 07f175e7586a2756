// The fixed-point times of the network time protocol.
#pragma once

#include "os/clock.h"

#include <cstdint>

namespace kelo {

struct ntp_time {
    uint32_t seconds = 0;
    uint32_t fraction = 0; // in units of 2^-32 s

    friend constexpr bool operator==(const ntp_time&, const ntp_time&) = default;
};

constexpr uint32_t ntp_fraction_per_ms = 4'294'967;

// The sum, with the carry from the fractions. The seconds wrap.
constexpr ntp_time ntp_add(ntp_time a, ntp_time b)
{
    const uint32_t fraction = a.fraction + b.fraction;
    return {a.seconds + b.seconds + (fraction < a.fraction ? 1 : 0), fraction};
}

// Whole milliseconds, in 32 bits.
constexpr uint32_t ntp_to_ms(ntp_time time)
{
    return time.seconds * ms_per_second + time.fraction / ntp_fraction_per_ms;
}

// The time that is `ms` milliseconds long.
constexpr ntp_time ms_to_ntp(uint32_t ms)
{
    return {ms / ms_per_second, ms % ms_per_second * ntp_fraction_per_ms};
}

} // namespace kelo
