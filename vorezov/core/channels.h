// The two radios and the audio format in which both are heard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vorezov {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// A set of radios. The right one is keyed by RTS and reports its squelch on CTS, the left one uses DTR and DSR.
using ChannelMask = std::uint8_t;
constexpr ChannelMask no_channel = 0;
constexpr ChannelMask right_channel = 1;
constexpr ChannelMask left_channel = 2;
constexpr ChannelMask both_channels = 3;

// The layout of PCM samples.
struct AudioFormat {
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint32_t bytes_per_second = 0;
    std::uint16_t block_align = 0;
    std::uint16_t bits = 0;

    bool operator==(const AudioFormat&) const = default;
};

// Capture and replay: unsigned bytes, the left radio's first.
constexpr AudioFormat radio_format{2, 44100, 88200, 2, 8};
constexpr int sample_midpoint = 128;

constexpr std::size_t capture_block_bytes = 17640;
constexpr std::size_t output_block_bytes = 88200;
constexpr int output_block_count = 2;

} // namespace vorezov
