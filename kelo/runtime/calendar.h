// Universal time as a date. Local time is in os/local_time.h.
#pragma once

#include "os/clock.h"

#include <ctime>
#include <string_view>

namespace kelo {

std::tm secs_to_tm(UnixTime time);

// The reverse of `secs_to_tm`. The fields must be in range; the days of the week and of the year are not used.
UnixTime tm_to_secs(const std::tm& utc);

// The year with its century, and the month's three English letters.
int full_year(const std::tm& date);
std::string_view month_name(const std::tm& date);

} // namespace kelo
