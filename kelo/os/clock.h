// The node's only sources of time. Tests link their own definitions of the functions declared here.
#pragma once

#include <cstdint>

namespace kelo {

// Seconds since 1970, 32 bits wide on every target, as in the node's files and protocols.
using UnixTime = std::uint32_t;

constexpr std::uint32_t ms_per_second = 1000;

// Milliseconds from an arbitrary start. Setting the time of day does not move it; it wraps after 49 days.
std::uint32_t msclock();

// The time of day.
UnixTime os_time();

// Sets the machine's time of day. False, with `os_errno` set, when the system refuses.
bool os_settime(UnixTime time);

// How long the select step sleeps to let `ms` pass on `msclock`, in milliseconds of real time; at least one.
int os_idle_ms(std::uint32_t ms);

// True when the `msclock` value `now` is at or past `moment`. Holds across the wrap for distances below 24 days.
constexpr bool clock_reached(std::uint32_t now, std::uint32_t moment)
{
    return static_cast<std::int32_t>(now - moment) >= 0;
}

} // namespace kelo
