#include "win32/sound_card.h"

namespace vorezov {
namespace {

SoundResult checked(SoundStep step, MMRESULT result)
{
    if (result == MMSYSERR_NOERROR)
        return std::nullopt;
    return SoundError{step, static_cast<int>(result)};
}

WAVEFORMATEX described(const AudioFormat& format)
{
    return {WAVE_FORMAT_PCM, format.channels, format.rate, format.bytes_per_second, format.block_align, format.bits, 0};
}

} // namespace

WAVEHDR* SoundCard::Block::describe()
{
    header = {};
    header.lpData = reinterpret_cast<char*>(data.data());
    header.dwBufferLength = data.size();
    return &header;
}

SoundCard::~SoundCard()
{
    close_capture();
    close_output();
}

SoundResult SoundCard::open_capture()
{
    const WAVEFORMATEX format = described(radio_format);
    const auto callback = reinterpret_cast<DWORD_PTR>(window_);
    if (const auto error =
            checked(SoundStep::open, waveInOpen(&input_, WAVE_MAPPER, &format, callback, 0, CALLBACK_WINDOW))) {
        input_ = nullptr;
        return error;
    }
    next_captured_ = 0;
    const SoundResult error = start_capture();
    if (error)
        close_capture();
    return error;
}

SoundResult SoundCard::start_capture()
{
    if (const auto error = queue_for_capture(captured_[0], SoundStep::prepare_1, SoundStep::add_1))
        return error;
    if (const auto error = checked(SoundStep::start, waveInStart(input_)))
        return error;
    if (const auto error = queue_for_capture(captured_[1], SoundStep::prepare_2, SoundStep::add_2))
        return error;
    return queue_for_capture(captured_[2], SoundStep::prepare_3, SoundStep::add_3);
}

SoundResult SoundCard::queue_for_capture(Block& block, SoundStep prepare, SoundStep add)
{
    block.data.assign(capture_block_bytes, sample_midpoint);
    if (const auto error = checked(prepare, waveInPrepareHeader(input_, block.describe(), sizeof(WAVEHDR))))
        return error;
    return checked(add, waveInAddBuffer(input_, &block.header, sizeof(WAVEHDR)));
}

ByteView SoundCard::captured_block() const
{
    const Block& block = captured_[next_captured_];
    return input_ && block.done() ? ByteView(block.data) : ByteView();
}

SoundResult SoundCard::requeue_capture()
{
    Block& block = captured_[next_captured_];
    next_captured_ = (next_captured_ + 1) % captured_.size();
    waveInUnprepareHeader(input_, &block.header, sizeof(WAVEHDR));
    return queue_for_capture(block, SoundStep::requeue, SoundStep::requeue);
}

void SoundCard::close_capture()
{
    if (!input_)
        return;
    waveInStop(input_);
    waveInReset(input_);
    for (Block& block : captured_)
        waveInUnprepareHeader(input_, &block.header, sizeof(WAVEHDR));
    waveInClose(input_);
    input_ = nullptr;
}

SoundResult SoundCard::open_output(const AudioFormat& format)
{
    const WAVEFORMATEX wanted = described(format);
    const auto callback = reinterpret_cast<DWORD_PTR>(window_);
    const SoundResult error =
        checked(SoundStep::open, waveOutOpen(&output_, WAVE_MAPPER, &wanted, callback, 0, CALLBACK_WINDOW));
    if (error)
        output_ = nullptr;
    written_ = taken_ = 0;
    return error;
}

SoundResult SoundCard::write(ByteView samples)
{
    Block& block = played_[written_++ % played_.size()];
    block.data.assign(samples.begin(), samples.end());
    if (const auto error =
            checked(SoundStep::prepare_out, waveOutPrepareHeader(output_, block.describe(), sizeof(WAVEHDR))))
        return error;
    return checked(SoundStep::write, waveOutWrite(output_, &block.header, sizeof(WAVEHDR)));
}

bool SoundCard::take_played_block()
{
    Block& block = played_[taken_ % played_.size()];
    if (!output_ || taken_ == written_ || !block.done())
        return false;
    waveOutUnprepareHeader(output_, &block.header, sizeof(WAVEHDR));
    ++taken_;
    return true;
}

void SoundCard::close_output()
{
    if (!output_)
        return;
    waveOutReset(output_);
    for (Block& block : played_)
        waveOutUnprepareHeader(output_, &block.header, sizeof(WAVEHDR));
    waveOutClose(output_);
    output_ = nullptr;
}

} // namespace vorezov
