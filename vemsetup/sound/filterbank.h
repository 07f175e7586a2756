// The hybrid filterbank of Layer III: from the spectrum of a granule to its samples.
#pragma once

#include "sound/spectrum.h"

namespace vemsetup {

// Builds the tables now rather than at their first use.
void prepare_filterbank_tables();

// The filters of one channel, with what they carry over from granule to granule.
class Filterbank {
public:
    using Samples = std::array<float, lines_per_granule>;

    // Produces the next samples, with full scale at 32767. `spectrum` is used as working space.
    void run(const Granule& granule, Spectrum& spectrum, Samples& samples);

private:
    static constexpr std::size_t history_length = 16;

    // One sample of every subband.
    using TimeSlot = std::array<float, subband_count>;
    using TimeSlots = std::array<TimeSlot, lines_per_subband>;

    void transform(const Granule& granule, const Spectrum& spectrum, TimeSlots& slots);
    TimeSlot synthesise(const TimeSlot& subbands);

    std::array<std::array<float, lines_per_subband>, subband_count> overlap_{};
    std::array<std::array<TimeSlot, 2>, history_length> history_{}; // the standard's vector V, as a ring
    std::size_t newest_ = 0;
};

} // namespace vemsetup
