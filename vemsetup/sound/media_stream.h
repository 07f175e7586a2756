// One sound of a media container, rendered to samples from any position.
#pragma once

#include "sound/media_container.h"
#include "sound/mp3_decoder.h"

namespace vemsetup {

struct PcmSample {
    std::int16_t left = 0;
    std::int16_t right = 0;

    bool operator==(const PcmSample&) const = default;
};

// How a sound is meant to be played. Lengths and positions count samples.
struct StreamInformation {
    std::uint32_t length = 0;
    std::uint32_t start = 0;
    std::uint32_t fade_in = 0;
    std::uint32_t fade_out = 0;
    std::uint16_t volume = 0; // in 4096ths; 0 when none is given
    std::uint32_t sample_rate = 0;
};

struct StreamFlags {
    bool trim_and_fade = false; // apply the information's start and fades
    bool apply_volume = false;
};

struct RenderFlags {
    bool skip_warm_up = false; // after a seek, give silence instead of decoding the frames before
    bool quiet = false;        // scale by 0.4
    bool mix = false;          // add to what a float output holds
};

struct MediaStream {
    static constexpr std::int64_t no_frame = -1;

    std::vector<Bytes> frames;
    std::unique_ptr<Mp3Decoder> decoder;
    StreamInformation information; // read only when a stream flag needs it
    StreamFlags flags;
    float gain = 1;
    std::int64_t decoded_frame = no_frame;
    std::int64_t first_audible_frame = 0;
};

// Opens a sound, which reads the container's bytes in place. Nothing when it is missing, damaged, empty or not
// MPEG-1 Layer III at 44100 Hz. The information's length ends where the frames end, whatever its record claims; a
// record that starts the sound beyond them is damaged.
std::optional<MediaStream> MediaOpenStream(const MediaContainer& container, std::int16_t id, StreamFlags flags);

// Fills `output` with the samples from position `first` on, rounded to 16 bits. Past the last frame is silence.
void MediaRender(MediaStream& stream, std::span<PcmSample> output, std::uint32_t first, RenderFlags flags = {});

// The same in floating point, neither rounded nor clamped.
void MediaRender(MediaStream& stream, std::span<StereoSample> output, std::uint32_t first, RenderFlags flags = {});

} // namespace vemsetup
