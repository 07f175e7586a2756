// Opening and closing the capture, and what is decided on each captured block.
#include "core/repeater.h"

#include <utility>

namespace vorezov {

void Repeater::ButtonEnregistrerClick()
{
    ButtonStopRecordClick();
    state_.monitorOnly = false;
    ButtonStartRecordClick();
}

void Repeater::ButtonArretEnregistrerClick()
{
    ButtonStopRecordClick();
    ButtonMonitorClick();
}

void Repeater::ButtonMonitorClick()
{
    if (state_.playing())
        return;
    state_.monitorOnly = true;
    state_.statusIndex = Status::monitoring;
    ButtonStartRecordClick();
}

// Goes back to what the mode does when nothing else is going on.
void Repeater::listen_again()
{
    if (!settings_.automatic) {
        ButtonMonitorClick();
        return;
    }
    state_.monitorOnly = false;
    ButtonStartRecordClick();
}

// Opens the capture, unless the sound card is in use.
void Repeater::ButtonStartRecordClick()
{
    if (const auto error = open_capture()) {
        report(error_of(*error));
        ButtonTXOFFClick();
    }
}

SoundResult Repeater::open_capture()
{
    if (!state_.idle() || shuttingDown)
        return std::nullopt;
    if (const auto error = platform_.sound.open_capture()) {
        capture_retry_.restart();
        return error;
    }
    capture_retry_.stop();
    state_.deviceState = DeviceState::capturing;
    state_.over_in_progress = waitFreeChannel;
    TimerLoopMessage.stop();
    if (!waitFreeChannel)
        recording_.restart();
    if (state_.monitorOnly)
        return std::nullopt;

    if (waitFreeChannel)
        show_unless_locked_out(Status::awaiting_free_channel);
    else
        show_waiting();
    cancel_loop();
    if (state_.repeaterOpen && settings_.automatic && settings_.tone)
        TimerRPT.restart();
    state_.replay_seconds.reset();
    return std::nullopt;
}

// A sound card that comes back is used again. Its loss has been reported already.
void Repeater::retry_capture()
{
    capture_retry_.stop();
    open_capture();
}

// Closes the capture and leaves the transmitters as they are, for a playback to follow.
void Repeater::release_capture()
{
    if (!state_.capturing())
        return;
    stop_over_timers();
    platform_.sound.close_capture();
    ++capture_generation_;
    state_.deviceState = DeviceState::idle;
    state_.over_in_progress = false;
    state_.record_gauge = state_.peakLeft = state_.peakRight = 0;
    if (state_.monitorOnly)
        return;
    recording_.keep();
    if (!recording_.empty())
        state_.replay_seconds = recording_.seconds();
}

// Closes the capture. In duplex that ends the transmission: with the pending beacon, with K, or at once.
void Repeater::ButtonStopRecordClick(bool suppressK)
{
    const bool ends_transmission = state_.listening() && !settings_.simplex() && !waitFreeChannel;
    release_capture();
    if (!ends_transmission)
        return;
    if (beacon_due()) {
        ButtonTXONClick(both_channels);
        play_pending_beacon();
    } else if (settings_.message(MessageId::k).active() && !suppressK) {
        play_k();
    } else {
        ButtonTXOFFClick();
    }
}

void Repeater::recover_capture(SoundError error)
{
    if (!std::exchange(requeue_failing_, true))
        report(error_of(error));
    ButtonTXOFFClick();
    release_capture();
    ButtonStartRecordClick();
}

void Repeater::WimDataMessage(ByteView block)
{
    if (!state_.capturing())
        return;
    const bool tone_wanted = !state_.monitorOnly && (!state_.repeaterOpen || settings_.ctcss());
    const Hearing hearing = hear(block, settings_, tone_wanted);
    if (settings_.simplex() && !state_.monitorOnly && !waitFreeChannel)
        recording_.append(block);
    if (const auto error = platform_.sound.requeue_capture()) {
        recover_capture(*error);
        return;
    }
    requeue_failing_ = false;

    const bool undisturbed = state_.monitorOnly        ? obey(hearing.digit)
                             : !state_.repeaterOpen    ? await_opening(hearing)
                             : state_.over_in_progress ? follow_station(hearing)
                                                       : await_station(hearing);
    if (!undisturbed)
        return;
    state_.peakLeft = hearing.peakLeft;
    state_.peakRight = hearing.peakRight;
    previousMask = currentMask;
}

ChannelMask Repeater::stations_heard(const Hearing& hearing)
{
    const ChannelMask heard = settings_.detection == Detection::radio ? transmitters_.squelch() : hearing.active;
    return settings_.ctcss() ? heard & hearing.with_tone : heard;
}

// A block while the repeater is closed. Like the next two, false when the block is no longer of interest.
bool Repeater::await_opening(const Hearing& hearing)
{
    recording_.restart();
    currentMask = hearing.with_tone;
    if (!obey(hearing.digit))
        return false;
    if (settings_.mixed() && currentMask != no_channel)
        currentMask = currentMask == both_channels ? both_channels : settings_.repeater_channel();
    savedMask = currentMask;
    if (currentMask != no_channel && !locked_out()) {
        RepeaterOpening();
        return false;
    }
    currentMask = no_channel;
    return true;
}

// A block between overs.
bool Repeater::await_station(const Hearing& hearing)
{
    currentMask = stations_heard(hearing);
    // The repeater's users go out on both radios, the transponder's on the repeater's.
    if (settings_.mixed() && currentMask != no_channel)
        currentMask = currentMask & settings_.repeater_channel() ? both_channels : settings_.repeater_channel();
    savedMask = currentMask;
    if (!obey(hearing.digit))
        return false;
    if (currentMask != no_channel && !locked_out()) {
        begin_over();
        return true;
    }
    currentMask = no_channel;
    recording_.restart();
    return true;
}

// A block during an over.
bool Repeater::follow_station(const Hearing& hearing)
{
    currentMask = stations_heard(hearing);
    if (!obey(hearing.digit))
        return false;
    if (currentMask == no_channel) {
        TimerSquelch.start();
        return true;
    }
    savedMask = currentMask;
    TimerSquelch.stop();
    TimerRPT.stop();
    const bool has_priority = settings_.mixed() && settings_.priority && (currentMask & settings_.repeater_channel());
    if (has_priority && transmitters_.keyed() != both_channels) {
        currentMask = both_channels;
        if (!waitFreeChannel)
            ButtonTXONClick(currentMask);
    }
    return true;
}

} // namespace vorezov
