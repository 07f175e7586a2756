// Scaling of counters without overflow in between.
#pragma once

#include <cstdint>

namespace kelo {

// a * b / c, rounded down; 0 when c is 0.
constexpr std::uint32_t muldiv(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    return c == 0 ? 0 : static_cast<std::uint32_t>(std::uint64_t{a} * b / c);
}

} // namespace kelo
