#include "convers/layout.h"

#include "convers/state.h"
#include "os/local_time.h"
#include "runtime/calendar.h"
#include "runtime/format.h"
#include "runtime/text.h"

namespace kelo {
namespace {

constexpr std::int32_t minute = 60;
constexpr std::int32_t hour = 60 * minute;
constexpr std::int32_t day = 24 * hour;

} // namespace

std::string cvs_stamp()
{
    const std::tm now = local_tm(cvs_now);
    return formatted("*** (%2d:%02d) ", now.tm_hour, now.tm_min);
}

std::string cvs_timestr(UnixTime time)
{
    const std::tm then = local_tm(time);
    if (std::int64_t{cvs_now} - time < day)
        return formatted(" %2d:%02d", then.tm_hour, then.tm_min);
    return formatted("%s %2d", month_name(then), then.tm_mday);
}

std::string cvs_shorttime(std::int32_t seconds)
{
    constexpr std::int32_t three_digits = 100;
    if (seconds < three_digits)
        return formatted("%ds", seconds);
    if (seconds < three_digits * minute)
        return formatted("%dm", seconds / minute);
    if (seconds < three_digits * hour)
        return formatted("%dh", seconds / hour);
    return formatted("%dd", seconds / day);
}

std::string cvs_uptime(std::uint32_t seconds)
{
    std::string text;
    if (seconds >= day)
        text += formatted("%d days, ", seconds / day);
    if (seconds >= hour)
        text += formatted("%d hours, ", seconds % day / hour);
    if (seconds >= minute)
        text += formatted("%d minutes, ", seconds % hour / minute);
    return text + formatted("%d seconds.", seconds % minute);
}

std::string cvs_wrap(std::string_view header, std::string_view text, std::size_t width)
{
    std::string result(header);
    const std::size_t indent = header.size();
    std::size_t column = indent;
    for (std::string_view word = nexttok(text); !word.empty(); word = nexttok(text)) {
        if (column > indent && column + 1 + word.size() >= width) {
            result += '\r';
            column = 0;
        }
        const std::size_t blanks = column < indent ? indent - column : 1;
        result.append(blanks, ' ').append(word);
        column += blanks + word.size();
    }
    return result + '\r';
}

} // namespace kelo
