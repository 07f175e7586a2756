#include "runtime/fcs.h"

#include <array>

namespace kelo {
namespace {

constexpr std::uint16_t reflected_polynomial = 0x8408;
constexpr std::uint16_t start_value = 0xFFFF;
constexpr std::uint16_t good_residue = 0xF0B8;

constexpr auto table = [] {
    std::array<std::uint16_t, 256> entries{};
    for (std::size_t byte = 0; byte < entries.size(); ++byte) {
        auto crc = static_cast<std::uint16_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? reflected_polynomial : 0);
        entries[byte] = crc;
    }
    return entries;
}();

std::uint16_t crc_of(std::span<const std::uint8_t> data)
{
    std::uint16_t crc = start_value;
    for (const std::uint8_t byte : data)
        crc = (crc >> 8) ^ table[(crc ^ byte) & 0xFF];
    return crc;
}

} // namespace

std::uint16_t fcs_of(std::span<const std::uint8_t> data)
{
    return ~crc_of(data);
}

bool fcs_add(std::span<std::uint8_t> frame, std::size_t count)
{
    if (count + fcs_size > frame.size())
        return false;
    const std::uint16_t fcs = fcs_of(frame.first(count));
    frame[count] = fcs & 0xFF;
    frame[count + 1] = fcs >> 8;
    return true;
}

bool fcs_ok(std::span<const std::uint8_t> frame)
{
    return frame.size() >= fcs_size && crc_of(frame) == good_residue;
}

} // namespace kelo
