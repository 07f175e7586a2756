// KISS byte stuffing, which SLIP shares, its checksums and its parameter values.
#pragma once

#include "port/parameter.h"
#include "runtime/bytes.h"

#include <optional>
#include <vector>

namespace kelo {

constexpr std::uint8_t kiss_fend = 0xC0;

// The command of a frame that carries AX.25, and where a one-byte header has the command.
constexpr std::uint8_t kiss_data = 0x00;
constexpr std::uint8_t kiss_command_mask = 0x0F;

// Appends `bytes` to `line` with the frame end and the escape among them escaped.
void kiss_stuff(std::vector<std::uint8_t>& line, ByteView bytes);

// What stood between two frame ends, without the escapes.
struct KissFrame {
    ByteView bytes;
    bool cut = false; // there was more than the decoder holds

    // The frame without its first `count` bytes, which it must have.
    KissFrame after(size_t count) const { return {bytes.subspan(count), cut}; }
};

// Finds the frames in the bytes of a line.
class KissDecoder {
public:
    // Unless `in_frame` is given, what comes before the first frame end is noise.
    explicit KissDecoder(size_t capacity, bool in_frame = false) : frame_(capacity), in_frame_(in_frame) {}

    // Takes bytes from the front of `input` until they complete a frame that is not empty. It lasts until the next
    // call.
    std::optional<KissFrame> next(ByteView& input);

private:
    void store(std::uint8_t byte);

    std::vector<std::uint8_t> frame_;
    size_t size_ = 0;
    bool in_frame_;
    bool escaped_ = false;
    bool cut_ = false;
};

// Two bytes behind a frame, the low one first.
struct KissChecksum {
    std::uint8_t flag;                                        // marks such a frame in its first byte
    std::uint16_t (*run)(std::uint8_t first, ByteView bytes); // over `first`, then `bytes`
    std::uint16_t good;                                       // what a run over a frame and its checksum gives
};

extern const KissChecksum kiss_crc16;
extern const KissChecksum kiss_flexnet_crc;

// The byte that sets a TNC's parameter to `value`; nothing when a plain KISS TNC is not told.
std::optional<std::uint8_t> kiss_parameter_value(PortParam id, std::int32_t value);

} // namespace kelo
