// Conversions between the time of day and the machine's time zone.
#pragma once

#include "os/clock.h"

#include <ctime>
#include <optional>

namespace kelo {

// `time` as local time. The value 0xFFFFFFFF, "no time", gives a record of zeros.
std::tm local_tm(UnixTime time);

// The moment that a local time denotes, daylight saving chosen by the system. Nothing when it is out of range.
std::optional<UnixTime> local_tm_to_secs(std::tm local);

} // namespace kelo
