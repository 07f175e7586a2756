// The byte transform in which the install log and the driver entry are stored. It obscures; it does not protect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vemsetup {

// What is added to the byte at `position`.
constexpr std::uint8_t scramble_key(std::size_t position)
{
    return static_cast<std::uint8_t>(position * 7 + 80);
}

// Turns plain bytes into their stored form.
inline void scramble(std::span<std::uint8_t> bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] += scramble_key(i);
}

// Turns stored bytes back into plain ones.
inline void UnscrambleDriver(std::span<std::uint8_t> bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] -= scramble_key(i);
}

} // namespace vemsetup
