// Sending the recording or a WAV file through the sound card, and what follows when it has been sent.
#include "core/repeater.h"

#include "core/numbers.h"

#include <new>
#include <utility>

namespace vorezov {
namespace {

int remaining_percent(int elapsed, int total)
{
    return total > 0 ? std::max(0, 100 - rounded_quotient(elapsed * 100, total)) : 0;
}

} // namespace

void Repeater::ButtonStartRelectureClick()
{
    if (state_.playing() || state_.listening() || recording_.empty())
        return;
    release_capture();
    state_.monitorOnly = false;
    state_.statusIndex = Status::replaying;
    state_.replay_seconds = recording_.seconds();
    if (!transmitters_.txKeyed())
        key_for_playback();
    if (const auto error = platform_.sound.open_output(radio_format)) {
        fail_output(*error);
        return;
    }
    recording_.rewind();
    if (!start_output())
        return;
    progress_seconds_ = 0;
    state_.replay_gauge = 100;
    TimerProgress.restart();
}

// Plays `currentWavePath`. Unless only monitoring, the caller has closed the capture.
void Repeater::ButtonPlayWaveClick()
{
    if (currentWavePath.empty() || state_.playing() || state_.listening()) {
        platform_.alerts.beep();
        if (!settings_.automatic)
            warn(currentWavePath.empty() ? texts::nothing_to_play : texts::stop_to_play);
        ButtonStartRecordClick();
        return;
    }
    const bool loaded = load_current_wave();
    release_capture();
    state_.monitorOnly = false;
    if (!loaded || wave_.samples.empty()) {
        skip_playback();
        return;
    }
    if (const auto error = platform_.sound.open_output(wave_.format)) {
        fail_output(*error);
        return;
    }
    const Message& beacon = settings_.message(MessageId::beacon);
    if (!transmitters_.txKeyed() || currentWavePath == beacon.hint)
        key_for_playback();
    state_.wavPlaying = true;
    wave_position_ = 0;
    if (!start_output())
        return;
    state_.statusIndex = Status::playing_wave;
    if (currentWavePath == beacon.path)
        beaconPending = false;
}

bool Repeater::load_current_wave()
{
    if (currentWavePath == loadedWavePath)
        return true;
    const Status before = std::exchange(state_.statusIndex, Status::loading_wave);
    platform_.alerts.repaint();
    state_.statusIndex = before;
    try {
        auto result = load_wave(currentWavePath);
        if (Wave* wave = std::get_if<Wave>(&result)) {
            wave_ = std::move(*wave);
            loadedWavePath = currentWavePath;
            return true;
        }
        if (settings_.automatic)
            state_.last_error = std::get<Error>(result).in(settings_.language);
        else
            report(std::get<Error>(result));
    } catch (const std::bad_alloc&) {
        report({texts::out_of_memory});
    }
    return false;
}

// The radio must be on the air before the audio starts.
void Repeater::key_for_playback()
{
    if (!transmitters_.connected())
        return;
    ButtonTXONClick(currentMask);
    platform_.clock.WaitRxDelay(Milliseconds(settings_.txDelayMs));
}

bool Repeater::start_output()
{
    state_.deviceState = DeviceState::playing;
    blocksWritten = blocksDone = 0;
    for (int block = 0; block < output_block_count; ++block)
        if (!write_next_block())
            return false;
    return true;
}

// False when the device failed; running out of data is no failure.
bool Repeater::write_next_block()
{
    const Bytes block = state_.wavPlaying ? CopyWaveBlock() : recording_.FillReplayBlock(settings_.sound_level);
    if (block.empty())
        return true;
    if (const auto error = platform_.sound.write(block)) {
        fail_output(*error);
        return false;
    }
    ++blocksWritten;
    return true;
}

Bytes Repeater::CopyWaveBlock()
{
    const ByteView rest = ByteView(wave_.samples).subspan(wave_position_);
    const ByteView block = rest.first(std::min(rest.size(), output_block_bytes));
    wave_position_ += block.size();
    return {block.begin(), block.end()};
}

// What cannot be played counts as a message that is over at once. It ends from a timer, like a real one after its
// caller has returned, so that callers need not tell the two apart.
void Repeater::skip_playback()
{
    cancel_loop();
    state_.deviceState = DeviceState::playing;
    state_.wavPlaying = true;
    skipped_playback_.restart();
}

void Repeater::fail_output(SoundError error)
{
    report(error_of(error));
    close_output();
    keepTxAfterPlay = false;
    ButtonTXOFFClick();
    skip_playback();
}

void Repeater::close_output()
{
    platform_.sound.close_output();
    skipped_playback_.stop();
    TimerProgress.stop();
    state_.deviceState = DeviceState::idle;
    state_.wavPlaying = false;
    state_.replay_gauge = 0;
}

void Repeater::WomDoneMessage()
{
    if (!state_.playing() || !write_next_block() || ++blocksDone < blocksWritten)
        return;
    const bool was_replay = !state_.wavPlaying;
    close_output();
    if (was_replay && beacon_due())
        play_pending_beacon();
    else if (was_replay && settings_.message(MessageId::k).active())
        play(MessageId::k);
    else
        finish_playback();
}

void Repeater::finish_playback()
{
    close_output();
    const bool repeater_carrier = settings_.repeaterMode() && state_.repeaterOpen;
    if (keepTxAfterPlay && settings_.automatic && !waitFreeChannel && (repeater_carrier || state_.carrierOn)) {
        hold_carrier();
        currentMask = savedMask;
        // Only the close delay ends the repeater's carrier.
        if (state_.repeaterOpen && currentWavePath == settings_.message(MessageId::beacon).hint)
            TimerRPT.restart();
        else if (!state_.carrierOn)
            TimerRPT.start();
    } else {
        ButtonTXOFFClick();
    }
    listen_again();

    const bool resumed = std::exchange(resumeAfterPlay, false);
    const bool tested = std::exchange(testPlay, false);
    if (settings_.automatic || resumed || tested || state_.playingMessage == 0)
        return;
    if (const Message& message = settings_.message(personal_message(state_.playingMessage)); message.loop) {
        TimerLoopMessage.set_interval(std::chrono::seconds(message.period.value));
        TimerLoopMessage.restart();
    }
}

void Repeater::ButtonStopRelectureClick()
{
    cancel_loop();
    if (!state_.playing())
        return;
    close_output();
    resumeAfterPlay = testPlay = false;
    ButtonTXOFFClick();
    listen_again();
}

void Repeater::TimerProgressTimer()
{
    ++progress_seconds_;
    if (state_.capturing())
        state_.record_gauge = remaining_percent(progress_seconds_, settings_.record_length);
    else
        state_.replay_gauge = remaining_percent(progress_seconds_, recording_.seconds());
}

} // namespace vorezov
