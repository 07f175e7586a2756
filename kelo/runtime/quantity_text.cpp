#include "runtime/quantity_text.h"

#include "os/clock.h"
#include "os/local_time.h"
#include "runtime/calendar.h"
#include "runtime/format.h"
#include "runtime/timer.h"

namespace kelo {
namespace {

constexpr std::uint32_t minute = 60;
constexpr std::uint32_t hour = 60 * minute;
constexpr std::uint32_t day = 24 * hour;
constexpr std::uint32_t year = 365 * day;

std::tm broken_down(std::uint32_t time, TimeZone zone)
{
    return zone == TimeZone::local ? local_tm(time) : secs_to_tm(time);
}

} // namespace

std::string time_text(std::uint32_t time, TimeZone zone)
{
    const std::tm t = broken_down(time, zone);
    return formatted("%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
}

std::string datetime_text(std::uint32_t time, TimeZone zone)
{
    const std::tm t = broken_down(time, zone);
    return formatted("%02d.%02d.%02d %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year % 100, t.tm_hour, t.tm_min,
                     t.tm_sec);
}

std::string time_ctime(std::uint32_t time)
{
    constexpr std::string_view days = "SunMonTueWedThuFriSat";
    const std::tm t = local_tm(time);
    return formatted("%3.3s %3.3s %2d %02d:%02d:%02d %4d", days.substr(3 * t.tm_wday), month_name(t), t.tm_mday,
                     t.tm_hour, t.tm_min, t.tm_sec, full_year(t));
}

std::uint32_t dos_datetime(std::uint32_t time)
{
    constexpr int dos_base_year = 1980;
    const std::tm t = local_tm(time);
    const auto years = static_cast<std::uint32_t>(full_year(t) - dos_base_year);
    return years << 25 | (t.tm_mon + 1) << 21 | t.tm_mday << 16 | t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2;
}

std::string dur_text(std::uint32_t seconds)
{
    if (seconds < minute)
        return formatted("%3lds 000", seconds);
    if (seconds < hour)
        return formatted("%3ldm %02lds", seconds / minute, seconds % minute);
    if (seconds < day)
        return formatted("%3ldh %02ldm", seconds / hour, seconds % hour / minute);
    if (seconds < year)
        return formatted("%3ldd %02ldh", seconds / day, seconds % day / hour);
    return formatted("%2ldy %03ldd", seconds / year, seconds % year / day);
}

std::string durms_text(std::uint32_t milliseconds)
{
    const std::uint32_t seconds = milliseconds / ms_per_second;
    return seconds < minute ? formatted("%3lds %03ld", seconds, milliseconds % ms_per_second) : dur_text(seconds);
}

std::string size_text(std::uint32_t bytes)
{
    constexpr std::uint32_t step = 1000;
    if (bytes < step)
        return formatted("%3lu ", bytes);

    std::uint32_t unit = step;
    const char* letter = "KMG";
    for (; bytes / unit >= step; ++letter)
        unit *= step;
    const std::uint32_t whole = bytes / unit;
    if (whole < 10)
        return formatted("%lu.%lu%c", whole, bytes % unit / (unit / 10), *letter);
    return formatted("%3lu%c", whole, *letter);
}

std::string timer_left_text(const timer_entry& timer)
{
    return timer.queued ? formatted("%6ld", timer.expiry - msclock()) : formatted("%6s", "- - -");
}

} // namespace kelo
