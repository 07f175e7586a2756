// The clock of kelo_fast, the node that system tests use to see minutes and hours pass. From the environment:
//   KELO_CLOCK_RATE    how many times faster than the machine's clock it runs (1)
//   KELO_CLOCK_START   `msclock` at the start (0)
//   KELO_CLOCK_TIME    the time of day at the start, in seconds since 1970 (the machine's)
// SIGUSR1 makes it skip two minutes. Setting the time of day moves this clock only.
#include "os/clock.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>

namespace kelo {
namespace {

constexpr std::int64_t skip_ms = 120 * std::int64_t{ms_per_second};

volatile std::sig_atomic_t skips = 0;
[[maybe_unused]] const auto previous_handler = std::signal(SIGUSR1, [](int) { skips = skips + 1; });

std::int64_t setting(const char* name, std::int64_t otherwise)
{
    const char* text = std::getenv(name);
    return text ? std::strtoll(text, nullptr, 0) : otherwise;
}

std::int64_t rate()
{
    static const std::int64_t value = setting("KELO_CLOCK_RATE", 1);
    return value;
}

std::int64_t elapsed_ms()
{
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration_cast<milliseconds>((steady_clock::now() - start) * rate()).count() + skips * skip_ms;
}

std::int64_t& time_of_day_at_start_ms()
{
    static std::int64_t time = setting("KELO_CLOCK_TIME", std::time(nullptr)) * ms_per_second;
    return time;
}

} // namespace

std::uint32_t msclock()
{
    static const std::int64_t start = setting("KELO_CLOCK_START", 0);
    return static_cast<std::uint32_t>(start + elapsed_ms());
}

UnixTime os_time()
{
    return static_cast<UnixTime>((time_of_day_at_start_ms() + elapsed_ms()) / ms_per_second);
}

bool os_settime(UnixTime time)
{
    time_of_day_at_start_ms() = std::int64_t{time} * ms_per_second - elapsed_ms();
    return true;
}

int os_idle_ms(std::uint32_t ms)
{
    return ms <= rate() ? 1 : static_cast<int>(ms / rate());
}

} // namespace kelo
