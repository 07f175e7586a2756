#include "sound/mpeg_header.h"

#include <array>

namespace vemsetup {
namespace {

constexpr std::array bitrates = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};

constexpr std::uint32_t version_layer_rate_mask = 0x001E0C00;
constexpr std::uint32_t mpeg1_layer3_44100 = 0x001A0000;

enum class Mode { stereo, joint_stereo, dual_channel, single_channel };

} // namespace

std::optional<MpegInfo> MpegHeaderInfo(std::uint32_t header, bool table_sized)
{
    const unsigned bitrate_index = header >> 12 & 15;
    const auto frame_size = stored_frame_size(bitrate_index);
    if ((header & version_layer_rate_mask) != mpeg1_layer3_44100 || !frame_size)
        return std::nullopt;

    const auto mode = static_cast<Mode>(header >> 6 & 3);
    return MpegInfo{
        .header = header,
        .bitrate = bitrates[bitrate_index],
        .channels = mode == Mode::single_channel ? 1 : 2,
        .joint_stereo = mode == Mode::joint_stereo,
        .table_sized = table_sized,
        .frame_size = *frame_size,
        .warm_up_frames = table_sized ? 9 : 3,
    };
}

std::optional<std::size_t> stored_frame_size(unsigned bitrate_index)
{
    if (bitrate_index >= bitrates.size() || bitrates[bitrate_index] == 0)
        return std::nullopt;
    // A standard frame less its four header bytes, plus one byte of flags and room for the padding byte.
    return bitrates[bitrate_index] * 144000 / mpeg_sample_rate - 2;
}

} // namespace vemsetup
