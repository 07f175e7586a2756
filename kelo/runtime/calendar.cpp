#include "runtime/calendar.h"

#include <chrono>

namespace kelo {
namespace {

using namespace std::chrono;

constexpr int tm_first_year = 1900;

} // namespace

std::tm secs_to_tm(UnixTime time)
{
    const sys_seconds moment{seconds{time}};
    const sys_days midnight = floor<days>(moment);
    const year_month_day date{midnight};
    const hh_mm_ss clock{moment - midnight};
    return {.tm_sec = static_cast<int>(clock.seconds().count()),
            .tm_min = static_cast<int>(clock.minutes().count()),
            .tm_hour = static_cast<int>(clock.hours().count()),
            .tm_mday = static_cast<int>(unsigned{date.day()}),
            .tm_mon = static_cast<int>(unsigned{date.month()}) - 1,
            .tm_year = int{date.year()} - tm_first_year,
            .tm_wday = static_cast<int>(weekday{midnight}.c_encoding()),
            .tm_yday = static_cast<int>((midnight - sys_days{date.year() / January / 1}).count())};
}

UnixTime tm_to_secs(const std::tm& utc)
{
    const sys_days midnight{year{utc.tm_year + tm_first_year} / (utc.tm_mon + 1) / utc.tm_mday};
    const sys_seconds moment = midnight + hours{utc.tm_hour} + minutes{utc.tm_min} + seconds{utc.tm_sec};
    return static_cast<UnixTime>(moment.time_since_epoch().count());
}

int full_year(const std::tm& date)
{
    return date.tm_year + tm_first_year;
}

std::string_view month_name(const std::tm& date)
{
    return std::string_view("JanFebMarAprMayJunJulAugSepOctNovDec").substr(3 * date.tm_mon, 3);
}

} // namespace kelo
