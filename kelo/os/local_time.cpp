#include "os/local_time.h"

#include <limits>
#include <utility>

namespace kelo {

std::tm local_tm(UnixTime time)
{
    std::tm local{};
    const auto seconds = static_cast<std::time_t>(time);
    if (time != std::numeric_limits<UnixTime>::max())
        localtime_r(&seconds, &local);
    return local;
}

std::optional<UnixTime> local_tm_to_secs(std::tm local)
{
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    if (!std::in_range<UnixTime>(seconds))
        return std::nullopt;
    return static_cast<UnixTime>(seconds);
}

} // namespace kelo
