// Something that recurs on a fixed phase of the time of day.
#pragma once

#include "os/clock.h"

namespace kelo {

struct Period {
    std::uint32_t interval = 0; // s
    UnixTime last = 0;

    // The seconds since the last time, or before it if the clock was set back.
    std::uint32_t elapsed(UnixTime now) const { return now > last ? now - last : last - now; }

    // Notes that it has happened. The phase starts afresh after a long pause, and after the clock was set back.
    void advance(UnixTime now) { last = now < last || elapsed(now) / 2 >= interval ? now : last + interval; }
};

} // namespace kelo
