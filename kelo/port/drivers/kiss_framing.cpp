#include "port/drivers/kiss_framing.h"

#include <array>
#include <utility>

namespace kelo {
namespace {

constexpr std::uint8_t fesc = 0xDB;
constexpr std::uint8_t tfend = 0xDC;
constexpr std::uint8_t tfesc = 0xDD;

constexpr std::int32_t ms_per_time_unit = 10;
constexpr std::int32_t ms_per_minute = 60'000;

constexpr std::array<std::uint16_t, 256> reflected_crc_table(std::uint16_t polynomial, std::uint16_t mask)
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) {
        unsigned state = byte;
        for (int bit = 0; bit < 8; ++bit)
            state = state >> 1 ^ (state & 1 ? polynomial : 0);
        table[byte] = state ^ mask;
    }
    return table;
}

std::uint16_t run_crc16(std::uint8_t first, ByteView bytes)
{
    static constexpr auto table = reflected_crc_table(0xA001, 0);
    std::uint16_t state = table[first];
    for (const std::uint8_t byte : bytes)
        state = state >> 8 ^ table[(state ^ byte) & 0xFF];
    return state;
}

// It shifts the other way than its table was made for. Every FlexNet device does, so it has to.
std::uint16_t run_flexnet_crc(std::uint8_t first, ByteView bytes)
{
    static constexpr auto table = reflected_crc_table(0x8408, 0x0F87);
    std::uint16_t state = 0xFFFF;
    const auto feed = [&state](std::uint8_t byte) { state = state << 8 ^ table[state >> 8 ^ byte]; };
    feed(first);
    std::ranges::for_each(bytes, feed);
    return state << 8 | state >> 8;
}

std::uint8_t saturated(std::int32_t value)
{
    return std::clamp<std::int32_t>(value, 0, UINT8_MAX);
}

} // namespace

const KissChecksum kiss_crc16{0x80, run_crc16, 0};
const KissChecksum kiss_flexnet_crc{0x20, run_flexnet_crc, 0x7070};

void kiss_stuff(std::vector<std::uint8_t>& line, ByteView bytes)
{
    for (const std::uint8_t byte : bytes) {
        if (byte == kiss_fend || byte == fesc)
            line.push_back(fesc);
        line.push_back(byte == kiss_fend ? tfend : byte == fesc ? tfesc : byte);
    }
}

std::optional<KissFrame> KissDecoder::next(ByteView& input)
{
    while (!input.empty()) {
        const std::uint8_t byte = input.front();
        input = input.subspan(1);
        if (std::exchange(escaped_, false)) {
            store(byte == tfend ? kiss_fend : byte == tfesc ? fesc : byte);
        } else if (byte == fesc) {
            escaped_ = true;
        } else if (byte != kiss_fend) {
            store(byte);
        } else {
            const KissFrame frame{ByteView(frame_).first(std::exchange(size_, 0)), std::exchange(cut_, false)};
            if (std::exchange(in_frame_, true) && !frame.bytes.empty())
                return frame;
        }
    }
    return std::nullopt;
}

void KissDecoder::store(std::uint8_t byte)
{
    if (size_ < frame_.size())
        frame_[size_++] = byte;
    else
        cut_ = true;
}

std::optional<std::uint8_t> kiss_parameter_value(PortParam id, std::int32_t value)
{
    switch (id) {
    case PortParam::txdelay:
    case PortParam::slot:
        return saturated(value / ms_per_time_unit);
    case PortParam::persist:
    case PortParam::duplex:
    case PortParam::dama:
    case PortParam::dbaud:
        return value;
    case PortParam::calibrate:
        return value > 0 ? std::optional(saturated(value / ms_per_minute)) : std::nullopt;
    case PortParam::reset:
        return value != 0 ? std::optional<std::uint8_t>(0) : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace kelo
