#include "runtime/fcs.h"

#include <array>

namespace kelo {
namespace {

constexpr std::uint16_t reflected_polynomial = 0x8408;
constexpr std::uint16_t start_value = 0xFFFF;
constexpr std::uint16_t good_residue = 0xF0B8;

// Eight bytes at a time: `tables[k][byte]` is what `byte` leaves in the register once k more bytes have followed it.
constexpr std::size_t slice = 8;

constexpr auto tables = [] {
    std::array<std::array<std::uint16_t, 256>, slice> entries{};
    for (std::size_t byte = 0; byte < entries[0].size(); ++byte) {
        auto crc = static_cast<std::uint16_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? reflected_polynomial : 0);
        entries[0][byte] = crc;
    }
    for (std::size_t k = 1; k < slice; ++k)
        for (std::size_t byte = 0; byte < entries[k].size(); ++byte)
            entries[k][byte] = (entries[k - 1][byte] >> 8) ^ entries[0][entries[k - 1][byte] & 0xFF];
    return entries;
}();

// The register after one block of `slice` bytes, each looked up apart so that the lookups overlap.
std::uint16_t crc_of_block(std::uint16_t crc, const std::uint8_t* block)
{
    const auto after = [](std::size_t index, unsigned byte) { return tables[slice - 1 - index][byte & 0xFF]; };
    return after(0, crc ^ block[0]) ^ after(1, crc >> 8 ^ block[1]) ^ after(2, block[2]) ^ after(3, block[3]) ^
           after(4, block[4]) ^ after(5, block[5]) ^ after(6, block[6]) ^ after(7, block[7]);
}

std::uint16_t crc_of(std::span<const std::uint8_t> data)
{
    std::uint16_t crc = start_value;
    for (; data.size() >= slice; data = data.subspan(slice))
        crc = crc_of_block(crc, data.data());
    for (const std::uint8_t byte : data)
        crc = (crc >> 8) ^ tables[0][(crc ^ byte) & 0xFF];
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
