#include "tests/support/test_clock.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace kelo {
namespace {

std::uint32_t now_ms = test::start_msclock;
std::uint64_t time_of_day_ms = std::uint64_t{test::start_time} * ms_per_second;
bool settime_refused = false;

[[gnu::constructor]] void use_universal_time()
{
    setenv("TZ", "UTC0", 1);
}

} // namespace

std::uint32_t msclock()
{
    return now_ms;
}

UnixTime os_time()
{
    return static_cast<UnixTime>(time_of_day_ms / ms_per_second);
}

bool os_settime(UnixTime time)
{
    if (settime_refused) {
        errno = EPERM;
        return false;
    }
    time_of_day_ms = std::uint64_t{time} * ms_per_second;
    return true;
}

int os_idle_ms(std::uint32_t)
{
    return 0;
}

void test::advance_clock(std::uint32_t ms)
{
    now_ms += ms;
    time_of_day_ms += ms;
}

void test::set_msclock(std::uint32_t ms)
{
    now_ms = ms;
}

void test::reset_clock()
{
    use_universal_time();
    tzset();
    now_ms = start_msclock;
    time_of_day_ms = std::uint64_t{start_time} * ms_per_second;
    settime_refused = false;
}

void test::refuse_settime()
{
    settime_refused = true;
}

} // namespace kelo
