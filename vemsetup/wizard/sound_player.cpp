#include "wizard/sound_player.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include <windows.h>

#include <mmsystem.h>

namespace vemsetup {
namespace {

// Together about a second of sound.
constexpr int buffer_count = 6;
constexpr std::size_t buffer_samples = 8192;

// With fewer buffers queued, decoding goes before everything else on the machine.
constexpr int comfortable_queue = 3;
constexpr DWORD urgent_pause_ms = 10;

} // namespace

// One sound from its start to its end. Once the thread runs, it alone uses the device and the playback, and it closes
// the device however the sound ends; the other parties share only the atomics and the event with it.
class SoundPlayer::Voice {
public:
    explicit Voice(Playback playback) : playback_(std::move(playback)) {}
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    ~Voice()
    {
        if (thread_) {
            stop_asked_ = true;
            SetEvent(wake_);
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
        }
        close_device();
        if (wake_)
            CloseHandle(wake_);
    }

    bool start()
    {
        wake_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (!wake_ || !open_device())
            return false;
        DWORD id = 0;
        thread_ = CreateThread(nullptr, 0, decode_thread, this, 0, &id);
        return thread_ != nullptr;
    }

    bool is_playing() const { return WaitForSingleObject(thread_, 0) == WAIT_TIMEOUT; }

private:
    struct Buffer {
        WAVEHDR header{};
        std::array<PcmSample, buffer_samples> samples;
    };

    static void CALLBACK device_callback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR)
    {
        if (message != WOM_DONE)
            return;
        auto& voice = *reinterpret_cast<Voice*>(instance);
        --voice.queued_;
        SetEvent(voice.wake_);
    }

    static DWORD WINAPI decode_thread(void* instance)
    {
        auto& voice = *static_cast<Voice*>(instance);
        voice.feed_device();
        voice.close_device();
        return 0;
    }

    bool open_device()
    {
        const WAVEFORMATEX format{.wFormatTag = WAVE_FORMAT_PCM,
                                  .nChannels = 2,
                                  .nSamplesPerSec = playback_.sample_rate(),
                                  .nAvgBytesPerSec = playback_.sample_rate() * sizeof(PcmSample),
                                  .nBlockAlign = sizeof(PcmSample),
                                  .wBitsPerSample = 16};
        HWAVEOUT device = nullptr;
        if (waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(device_callback),
                        reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
            return false;
        device_ = device;
        return std::ranges::all_of(buffers_, [this](Buffer& buffer) {
            buffer.header.lpData = reinterpret_cast<char*>(buffer.samples.data());
            buffer.header.dwBufferLength = sizeof buffer.samples;
            return waveOutPrepareHeader(device_, &buffer.header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
        });
    }

    void close_device()
    {
        if (!device_)
            return;
        waveOutPause(device_);
        waveOutReset(device_);
        for (Buffer& buffer : buffers_)
            waveOutUnprepareHeader(device_, &buffer.header, sizeof(WAVEHDR));
        waveOutClose(std::exchange(device_, nullptr));
    }

    // Returns when the last buffer has been played, a stop is asked for, or the device fails.
    void feed_device()
    {
        while (!stop_asked_ && !(playback_.ended() && queued_ == 0)) {
            if (playback_.ended() || queued_ == buffer_count)
                WaitForSingleObject(wake_, INFINITE);
            else if (!queue_buffer())
                return;
        }
    }

    bool queue_buffer()
    {
        const bool urgent = queued_ < comfortable_queue;
        SetThreadPriority(GetCurrentThread(), urgent ? THREAD_PRIORITY_TIME_CRITICAL : THREAD_PRIORITY_NORMAL);
        Buffer& buffer = buffers_[next_buffer_];
        next_buffer_ = (next_buffer_ + 1) % buffer_count;
        playback_.fill(buffer.samples);

        // Counted first, because the callback may come before the write has returned.
        ++queued_;
        if (waveOutWrite(device_, &buffer.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
            return false;
        if (urgent)
            Sleep(urgent_pause_ms);
        return true;
    }

    Playback playback_;
    std::array<Buffer, buffer_count> buffers_;
    int next_buffer_ = 0;
    HWAVEOUT device_ = nullptr;
    HANDLE wake_ = nullptr;
    HANDLE thread_ = nullptr;
    std::atomic<int> queued_ = 0;
    std::atomic<bool> stop_asked_ = false;
};

SoundPlayer::SoundPlayer()
{
    prepare_decoder_tables();
}

SoundPlayer::~SoundPlayer() = default;

bool SoundPlayer::play(Bytes memory, std::int16_t stream, unsigned repeats, PlayFlags flags)
{
    if (voice_ && voice_->is_playing() && (flags.only_when_idle || protected_))
        return false;
    stop();

    auto playback = Playback::open(memory, stream, repeats);
    if (!playback)
        return false;
    auto voice = std::make_unique<Voice>(std::move(*playback));
    if (!voice->start())
        return false;
    voice_ = std::move(voice);
    protected_ = flags.protect;
    return true;
}

void SoundPlayer::stop()
{
    voice_.reset();
}

} // namespace vemsetup
