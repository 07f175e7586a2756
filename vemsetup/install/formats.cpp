#include "install/formats.h"

#include "install/file_system.h"

#include <array>
#include <cstdio>

namespace vemsetup {

std::string FormatSize(std::optional<std::uint64_t> size)
{
    constexpr std::uint64_t kilo = 1024;
    constexpr std::array units = {" KB", " MB", " GB"};
    if (!size)
        return "-";
    if (*size < kilo)
        return std::to_string(*size) + " bytes";

    std::uint64_t parts = *size; // in 1024ths of the unit
    std::size_t unit = 0;
    for (; parts >= kilo * kilo && unit + 1 < units.size(); ++unit)
        parts /= kilo;
    std::string text = std::to_string(parts / kilo);
    const std::uint64_t hundredths = parts % kilo * 100 / kilo;
    if (parts / kilo < 100)
        text += (hundredths < 10 ? ".0" : ".") + std::to_string(hundredths);
    return text + units[unit];
}

std::string FormatDateStamp(std::uint64_t time)
{
    constexpr std::array months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const FILETIME file_time = file_time_of(time);
    SYSTEMTIME date;
    if (time == 0)
        GetLocalTime(&date);
    else if (!FileTimeToSystemTime(&file_time, &date))
        return "-";

    char text[48];
    std::snprintf(text, sizeof text, "%02u %s %04u %02u:%02u:%02u", date.wDay, months[date.wMonth - 1], date.wYear,
                  date.wHour, date.wMinute, date.wSecond);
    return text;
}

} // namespace vemsetup
