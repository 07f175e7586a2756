// The last over heard in simplex, kept to be replayed or saved.
#pragma once

#include "core/wave_file.h"

namespace vorezov {

enum class SavedChannels { left, right, stereo };

struct SaveOptions {
    // Every frame, every second or every fourth one.
    int decimation = 1;
    SavedChannels channels = SavedChannels::stereo;
};

class Recording {
public:
    // Room until a maximum length is chosen.
    static constexpr std::size_t initial_bytes = 11'000'000;

    // The room for overs of up to `seconds`, with some to spare for a late timer.
    static std::size_t bytes_for(int seconds);

    // Sets the room, cutting what no longer fits. False when memory is short.
    bool Alloc_Mem(std::size_t recordBufferBytes);
    // Gives the memory back.
    void Free_unlock();

    // Discards what has been appended; what was kept for replay stays until it is overwritten.
    void restart() { recordLength = 0; }
    // Adds a captured block, or as much of it as fits.
    void append(ByteView block);
    // Makes what has been appended the recording to replay.
    void keep() { replaySize = recordLength; }
    // Learns the sound card's true rate from a recording known to have lasted `length`.
    void calibrate(Milliseconds length);

    bool empty() const { return replaySize == 0; }
    int seconds() const;

    // Goes back to the start for a replay.
    void rewind() { replayPos = 0; }
    // The next block of the replay, attenuated to `level` (0 to -12 dB); empty at the end.
    Bytes FillReplayBlock(int level);

    // The number of sample bytes that to_wave gives.
    std::size_t saved_size(SaveOptions options) const;
    // The recording as it is to be saved. Throws std::bad_alloc when memory is short.
    Wave to_wave(SaveOptions options) const;

private:
    Bytes recordBuffer;
    std::size_t recordLength = 0;
    std::size_t replaySize = 0;
    std::size_t replayPos = 0;
    double rateFactor = 1.0;
};

} // namespace vorezov
