#include "services/ntp_clock.h"

#include "runtime/process.h"

#include <algorithm>
#include <optional>

namespace kelo {
namespace {

constexpr uint32_t max_base_age_ms = 0xFFFFF;

struct Base {
    ntp_time time;
    uint32_t clock;
};

std::optional<Base> base;

uint64_t fixed_point(ntp_time time)
{
    return uint64_t{time.seconds} << 32 | time.fraction;
}

} // namespace

uint64_t ntp_distance_ms(ntp_time a, ntp_time b)
{
    const uint64_t distance = std::min(fixed_point(a) - fixed_point(b), fixed_point(b) - fixed_point(a));
    return (distance >> 32) * ms_per_second + static_cast<uint32_t>(distance) / ntp_fraction_per_ms;
}

ntp_time ntp_now()
{
    const uint32_t now = msclock();
    if (!base || now - base->clock > max_base_age_ms)
        base = {{os_time() + ntp_unix_epoch, 0}, now};
    return ntp_add(base->time, ms_to_ntp(now - base->clock));
}

bool ntp_settime(ntp_time time)
{
    const Base new_base{time, msclock()};
    UnixTime seconds = ntp_to_unix(time);
    if (const uint32_t begun = ntp_fraction_ms(time); begun != 0) {
        proc_sleep(ms_per_second - begun);
        ++seconds;
    }
    if (!os_settime(seconds))
        return false;
    base = new_base;
    return true;
}

void ntp_clock_reset()
{
    base.reset();
}

} // namespace kelo
