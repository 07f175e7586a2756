// Radio signals to feed to the repeater.
#pragma once

#include "core/channels.h"

#include <compare>

namespace vorezov::test {

// Up to two steady tones, each of amplitude 45.
struct Signal {
    double hertz = 0;
    double second_hertz = 0;

    auto operator<=>(const Signal&) const = default;
};

constexpr Signal silence{};
// Loud enough to open the squelch, and neither an opening tone nor a DTMF key.
constexpr Signal voice{405, 2210};
constexpr Signal burst{1750, 405};

Signal dtmf_key(char key);

// A capture block of the two signals, over a faint hiss.
const Bytes& block_of(Signal left, Signal right);

} // namespace vorezov::test
