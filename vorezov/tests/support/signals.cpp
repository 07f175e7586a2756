#include "tests/support/signals.h"

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <string_view>

namespace vorezov::test {

Signal dtmf_key(char key)
{
    constexpr std::array rows{697.0, 770.0, 852.0, 941.0};
    constexpr std::array columns{1209.0, 1336.0, 1477.0, 1633.0};
    const std::size_t place = std::string_view("123A456B789C*0#D").find(key);
    return {rows.at(place / 4), columns.at(place % 4)};
}

const Bytes& block_of(Signal left, Signal right)
{
    static std::map<std::pair<Signal, Signal>, Bytes> blocks;
    Bytes& block = blocks[{left, right}];
    std::minstd_rand hiss;
    for (std::size_t i = block.size(); i < capture_block_bytes; ++i) {
        const Signal signal = i % 2 == 0 ? left : right;
        const std::size_t frame = i / 2;
        const double phase = 2 * std::numbers::pi * frame / radio_format.rate;
        const double tones = std::sin(phase * signal.hertz) + std::sin(phase * signal.second_hertz);
        block.push_back(static_cast<std::uint8_t>(sample_midpoint + std::lround(45 * tones) + hiss() % 5 - 2));
    }
    return block;
}

} // namespace vorezov::test
