// What can be heard in a capture block: levels, the opening tone and DTMF keys.
#pragma once

#include "core/channels.h"
#include "core/settings.h"
#include "core/spectrum.h"

#include <optional>

namespace vorezov {

struct Analysis {
    bool toneDetected = false;
    std::optional<char> digit;
};

// Looks for the opening tone and, when remote control is on, for a DTMF key.
Analysis AnalyseSpectrum(const Samples& samples, const Settings& settings);

struct Hearing {
    int peakLeft = 0;
    int peakRight = 0;
    // The channels whose peak reaches their squelch threshold.
    ChannelMask active = no_channel;
    // The active channels that carry the opening tone.
    ChannelMask with_tone = no_channel;
    // None when the two channels disagree.
    std::optional<char> digit;
};

// Examines a block of `capture_block_bytes`. The tone is only sure to be looked for when `tone_wanted`.
Hearing hear(ByteView block, const Settings& settings, bool tone_wanted);

} // namespace vorezov
