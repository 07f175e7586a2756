// The time of day as an NTP timestamp: the system's whole seconds, carried on by the millisecond clock.
#pragma once

#include "ip/ntp_time.h"
#include "os/clock.h"

namespace kelo {

// The seconds from 1900 to 1970.
constexpr uint32_t ntp_unix_epoch = 2'208'988'800;

constexpr UnixTime ntp_to_unix(ntp_time time)
{
    return time.seconds - ntp_unix_epoch;
}

// The milliseconds of the second that has begun.
constexpr uint32_t ntp_fraction_ms(ntp_time time)
{
    return static_cast<uint32_t>(uint64_t{time.fraction} * ms_per_second >> 32);
}

// The milliseconds between two times that are less than 68 years apart, whichever is the earlier.
uint64_t ntp_distance_ms(ntp_time a, ntp_time b);

ntp_time ntp_now();

// Makes `time` the present. The system's clock takes only whole seconds, so this waits for the next one. False, with
// `os_errno` set and nothing changed, when the system refuses.
bool ntp_settime(ntp_time time);

// Forgets the time base.
void ntp_clock_reset();

} // namespace kelo
