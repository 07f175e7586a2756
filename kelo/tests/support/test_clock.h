// The clock that unit tests and fuzzers link in place of the machine's. It stands still until it is moved.
#pragma once

#include "os/clock.h"

namespace kelo::test {

// `os_time` at the start of every test: 9 September 2001, 01:46:40 UTC. The time zone is UTC.
constexpr UnixTime start_time = 1'000'000'000;

// `msclock` at the start of every test. It wraps after two seconds, so that every longer test crosses the wrap.
constexpr std::uint32_t start_msclock = 0xFFFFFFFF - 1999;

// Moves `msclock` and the time of day forward. No timer fires and no process runs.
void advance_clock(std::uint32_t ms);

// Sets `msclock` alone; `os_settime` sets the time of day.
void set_msclock(std::uint32_t ms);

// Puts the clock back to the start of a test, in universal time, and lets `os_settime` work again.
void reset_clock();

// Makes `os_settime` fail from now on, as it does for a user without the right.
void refuse_settime();

} // namespace kelo::test
