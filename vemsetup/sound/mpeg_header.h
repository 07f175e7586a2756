// The MPEG audio header that all frames of a stream share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vemsetup {

constexpr std::size_t samples_per_frame = 1152;
constexpr std::uint32_t mpeg_sample_rate = 44100;

struct MpegInfo {
    std::uint32_t header = 0;
    int bitrate = 0; // kbit/s
    int channels = 0;
    bool joint_stereo = false;
    bool table_sized = false;   // each frame has a size of its own
    std::size_t frame_size = 0; // as stored, when all are alike
    int warm_up_frames = 0;     // to decode after a seek before the output is right
};

// Decodes a header word. Nothing unless it is MPEG-1 Layer III at 44100 Hz with a listed bit rate.
std::optional<MpegInfo> MpegHeaderInfo(std::uint32_t header, bool table_sized);

// The size of a stored frame for a bit rate index. Nothing for 0 and 15, which name no bit rate.
std::optional<std::size_t> stored_frame_size(unsigned bitrate_index);

} // namespace vemsetup
