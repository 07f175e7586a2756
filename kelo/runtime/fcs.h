// The frame check sequence of HDLC (ISO/IEC 3309).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelo {

constexpr std::size_t fcs_size = 2;

// The check sequence of `data`. It is sent low byte first.
std::uint16_t fcs_of(std::span<const std::uint8_t> data);

// Stores the check sequence of the first `count` bytes of `frame` behind them. False when there is no room.
bool fcs_add(std::span<std::uint8_t> frame, std::size_t count);

// True when `frame` ends with the check sequence of the bytes before it.
bool fcs_ok(std::span<const std::uint8_t> frame);

} // namespace kelo
