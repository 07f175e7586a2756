#include "os/clock.h"

#include <ctime>

namespace kelo {

std::uint32_t msclock()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec) * ms_per_second + static_cast<std::uint32_t>(now.tv_nsec / 1'000'000);
}

UnixTime os_time()
{
    return static_cast<UnixTime>(std::time(nullptr));
}

bool os_settime(UnixTime time)
{
    const timespec moment{.tv_sec = static_cast<std::time_t>(time)};
    return clock_settime(CLOCK_REALTIME, &moment) == 0;
}

int os_idle_ms(std::uint32_t ms)
{
    return ms == 0 ? 1 : static_cast<int>(ms);
}

} // namespace kelo
