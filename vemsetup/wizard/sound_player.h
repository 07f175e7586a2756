// Plays one sound at a time on the wave device, decoding it on a thread of its own.
#pragma once

#include "sound/playback.h"

namespace vemsetup {

struct PlayFlags {
    bool only_when_idle = false; // do not cut another sound off
    bool protect = false;        // later requests may not cut this one off
};

// For use from one thread. Creating it builds the decoder's tables; destroying it stops the sound.
class SoundPlayer {
public:
    SoundPlayer();
    ~SoundPlayer();

    // Plays a stream of the media container in `memory` `repeats` times, or with repeat_for_ever until the next
    // request. `memory` must outlive the sound. False when the request is refused or the sound cannot be played.
    bool play(Bytes memory, std::int16_t stream, unsigned repeats, PlayFlags flags = {});

    // Ends even a protected sound, and returns when the device is closed.
    void stop();

private:
    class Voice;

    std::unique_ptr<Voice> voice_;
    bool protected_ = false;
};

} // namespace vemsetup
