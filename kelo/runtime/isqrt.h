// The integer square root.
#pragma once

#include <cstdint>

namespace kelo {

// The square root of `value`, rounded down.
constexpr std::uint32_t isqrt(std::uint32_t value)
{
    std::uint32_t root = 0;
    for (std::uint32_t bit = 1U << 15; bit != 0; bit >>= 1)
        if ((root | bit) * (root | bit) <= value)
            root |= bit;
    return root;
}

} // namespace kelo
