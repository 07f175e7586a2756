// A sound being played: its repeats, cut into buffers for a device.
#pragma once

#include "sound/media_stream.h"

namespace vemsetup {

// The repeat count of a sound that plays until it is stopped.
constexpr unsigned repeat_for_ever = 0;

class Playback {
public:
    // Starts on a stream of the media container in `memory`, which must outlive the playback. Nothing when it cannot
    // be played.
    static std::optional<Playback> open(Bytes memory, std::int16_t stream, unsigned repeats);

    // Fills the whole buffer, with silence after the last repeat.
    void fill(std::span<PcmSample> buffer);

    // Whether the last sample has been handed out.
    bool ended() const { return ended_; }

    std::uint32_t sample_rate() const { return stream_.information.sample_rate; }

private:
    Playback(MediaStream stream, unsigned repeats) : stream_(std::move(stream)), repeats_(repeats) {}

    MediaStream stream_;
    unsigned repeats_;
    std::uint32_t position_ = 0;
    bool ended_ = false;
};

} // namespace vemsetup
