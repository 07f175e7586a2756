// The checksum of "#BIN#" transfers.
#pragma once

#include <cstdint>

namespace kelo {

// One step; a transfer starts with 0. The polynomial is CCITT's, but the byte enters after the division and not before
// it, so the usual routine gives other sums than the peers expect.
constexpr std::uint16_t bin_crc16(std::uint8_t byte, std::uint16_t crc)
{
    constexpr std::uint16_t polynomial = 0x1021;
    for (int bit = 0; bit < 8; ++bit)
        crc = static_cast<std::uint16_t>(crc << 1 ^ (crc & 0x8000 ? polynomial : 0));
    return crc ^ byte;
}

} // namespace kelo
