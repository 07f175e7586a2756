#include "core/settings.h"

namespace vorezov {
namespace {

// Sub-audible tones are set to the hertz, audible ones in coarser steps.
void set_tone_frequency(Counter& frequency, int hertz)
{
    constexpr int audible_step = 5;
    if (hertz == frequency)
        return;
    const bool from_below = frequency < ctcss_limit_hz;
    frequency.set(hertz == ctcss_limit_hz + 1 ? ctcss_limit_hz + audible_step : hertz);
    const bool coarse = frequency == ctcss_limit_hz ? from_below : frequency > ctcss_limit_hz;
    frequency.step = coarse ? audible_step : 1;
}

} // namespace

const char* name_of(MessageId id)
{
    constexpr std::array names{"BTEXT", "K", "HELLO", "GOODBYE", "TIMEROUT"};
    return names.at(static_cast<std::size_t>(id));
}

void Settings::set(Counter Settings::* counter, int value)
{
    const int period_before = beacon_period;
    if (counter == &Settings::tone_frequency)
        set_tone_frequency(tone_frequency, value);
    else
        (this->*counter).set(value);
    if (beacon_period != period_before)
        beacon_period_changed = true;
}

void Settings::set_max_record(int seconds)
{
    max_record_chosen = true;
    record_length.maximum = seconds;
    record_length.set(record_length);
}

void Settings::enable(MessageId id, bool enabled)
{
    if (id == MessageId::beacon && enabled != message(id).enabled)
        beacon_period_changed = false;
    message(id).enabled = enabled;
}

} // namespace vorezov
