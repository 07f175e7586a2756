// The system's default sound device, through waveIn and waveOut.
#pragma once

#include "core/platform.h"

#include <array>

#include <windows.h>

#include <mmsystem.h>

namespace vorezov {

// The devices post MM_WIM_DATA and MM_WOM_DONE to a window, which then asks here what is really ready. A notification
// left over from a device that has been closed thus finds nothing, even when its handle and header are in use again.
class SoundCard final : public Sound {
public:
    explicit SoundCard(HWND window) : window_(window) {}
    ~SoundCard() override;
    SoundCard(const SoundCard&) = delete;
    SoundCard& operator=(const SoundCard&) = delete;

    SoundResult open_capture() override;
    SoundResult requeue_capture() override;
    void close_capture() override;
    SoundResult open_output(const AudioFormat& format) override;
    SoundResult write(ByteView block) override;
    void close_output() override;

    // The oldest captured block, until it is queued again; empty when none is ready.
    ByteView captured_block() const;
    // Takes back the oldest output block. False when it has not been played yet.
    bool take_played_block();

private:
    struct Block {
        WAVEHDR header{};
        Bytes data;

        WAVEHDR* describe();
        bool done() const { return (header.dwFlags & WHDR_DONE) != 0; }
    };

    SoundResult start_capture();
    SoundResult queue_for_capture(Block& block, SoundStep prepare, SoundStep add);

    HWND window_;
    HWAVEIN input_ = nullptr;
    std::array<Block, 3> captured_;
    std::size_t next_captured_ = 0;

    HWAVEOUT output_ = nullptr;
    std::array<Block, output_block_count> played_;
    std::size_t written_ = 0;
    std::size_t taken_ = 0;
};

} // namespace vorezov
