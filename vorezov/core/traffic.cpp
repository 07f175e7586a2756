// The course of the traffic: the repeater opens, overs begin and end, talkers time out, the repeater closes.
#include "core/repeater.h"

namespace vorezov {

void Repeater::RepeaterOpening()
{
    savedMask = currentMask;
    if (settings_.mode != Mode::repeater)
        currentMask = both_channels;
    state_.repeaterOpen = true;
    show_waiting();
    ++state_.openingCount;
    keepTxAfterPlay = settings_.repeaterMode();
    // It must close again even if nobody speaks.
    TimerRPT.restart();
    if (!settings_.message(MessageId::hello).active())
        return;
    release_capture();
    if (settings_.mixed()) {
        ButtonTXONClick(currentMask);
        currentMask = savedMask;
    }
    play(MessageId::hello);
}

void Repeater::begin_over()
{
    state_.over_timed =
        settings_.simplex() || (settings_.repeaterMode() && settings_.message(MessageId::timerout).enabled);
    if (state_.over_timed) {
        TimerRecord.restart();
        TimerProgress.restart();
    }
    if (!settings_.simplex())
        ButtonTXONClick(currentMask);
    TimerSquelch.stop();
    TimerRPT.stop();
    progress_seconds_ = 0;
    state_.record_gauge = 100;
    state_.over_in_progress = true;
    state_.statusIndex = Status::recording;
}

void Repeater::TimerRecordTimer()
{
    TimerRecord.stop();
    end_over(OverEnd::time_limit);
}

void Repeater::TimerSquelchTimer()
{
    if (currentMask == no_channel)
        waitFreeChannel = pendingTimerOut = false;
    end_over(OverEnd::silence);
}

void Repeater::end_over(OverEnd end)
{
    if (settings_.repeaterMode() && end != OverEnd::silence) {
        close_repeater(false);
        if (settings_.lock_out_minutes != 0) {
            savedMask = currentMask;
            TimerWaitOut.start();
            state_.statusIndex = Status::locked_out;
        }
    }
    if (!settings_.simplex() && state_.over_in_progress) {
        end_relay();
        return;
    }
    if (settings_.repeaterMode() && waitFreeChannel)
        return;
    if (end == OverEnd::time_limit && state_.over_in_progress && !TimerSquelch.running())
        recording_.calibrate(TimerRecord.interval());
    end_recording();
}

// Stops the timers that run while an over is heard: its length limit, the silence delay and the progress.
void Repeater::stop_over_timers()
{
    TimerRecord.stop();
    TimerSquelch.stop();
    TimerProgress.stop();
}

void Repeater::end_relay()
{
    const bool timed_out = pendingTimerOut;
    pendingTimerOut = false;
    if (waitFreeChannel) {
        ButtonTXOFFClick();
        return;
    }
    stop_over_timers();
    state_.over_in_progress = false;
    show_waiting();
    if (settings_.tone || settings_.repeaterMode())
        TimerRPT.restart();

    if (beacon_due()) {
        release_capture();
        keepTxAfterPlay = transmitters_.txKeyed() && settings_.repeaterMode();
        if (keepTxAfterPlay)
            TimerRPT.stop();
        play_pending_beacon();
        return;
    }
    if (settings_.message(MessageId::k).active() && !timed_out && !locked_out()) {
        release_capture();
        keepTxAfterPlay = settings_.repeaterMode() && settings_.automatic;
        previousMask = currentMask;
        currentMask = savedMask;
        play_k();
        return;
    }
    if (settings_.automatic && settings_.repeaterMode() && state_.repeaterOpen && !locked_out())
        hold_carrier();
    else
        ButtonTXOFFClick();
    resumeAfterPlay = false;
    state_.record_gauge = 100;
    listen_again();
}

// Keeps the repeater's own transmitter on the air between overs.
void Repeater::hold_carrier()
{
    currentMask = settings_.mixed() ? settings_.repeater_channel() : savedMask;
    ButtonTXONClick(currentMask);
}

void Repeater::end_recording()
{
    if (settings_.automatic && settings_.mode == Mode::replay_when_free && currentMask != no_channel) {
        wait_for_free_channel();
        return;
    }
    waitFreeChannel = false;
    ButtonStopRecordClick();
    if (settings_.automatic)
        ButtonStartRelectureClick();
    listen_again();
}

// Cuts off a station that has run out of time, and tells it so if there is a message for that.
void Repeater::wait_for_free_channel()
{
    waitFreeChannel = true;
    release_capture();
    if (settings_.message(MessageId::timerout).active())
        play(MessageId::timerout);
    else
        ButtonStartRecordClick();
}

void Repeater::TimerRPTTimer()
{
    close_repeater(false);
}

void Repeater::close_repeater(bool closeWithoutTimerOut)
{
    if (state_.wavPlaying) {
        TimerRPT.restart();
        return;
    }
    TimerRPT.stop();
    if (!settings_.automatic || !settings_.tone) {
        stay_open();
        return;
    }
    state_.repeaterOpen = false;
    state_.statusIndex = Status::awaiting_tone;
    keepTxAfterPlay = false;
    pendingTimerOut = settings_.repeaterMode() && state_.over_in_progress && !closeWithoutTimerOut;
    if (pendingTimerOut && settings_.message(MessageId::timerout).active())
        play_closing_message(MessageId::timerout);
    else if (settings_.message(MessageId::goodbye).active())
        play_closing_message(MessageId::goodbye);
    else
        ButtonTXOFFClick();
}

// Without a tone to open it again the repeater cannot close; it only drops its carrier.
void Repeater::stay_open()
{
    state_.repeaterOpen = true;
    if (!settings_.repeaterMode() || settings_.tone)
        return;
    if (settings_.automatic && previousMask != no_channel)
        wait_for_free_channel();
    if (!state_.wavPlaying)
        ButtonTXOFFClick();
}

// Closes in the middle of an over, whose end a closed repeater would not hear.
void Repeater::close_at_once(bool closeWithoutTimerOut)
{
    close_repeater(closeWithoutTimerOut);
    if (state_.repeaterOpen)
        return;
    waitFreeChannel = false;
    if (!state_.over_in_progress)
        return;
    release_capture();
    ButtonStartRecordClick();
}

void Repeater::TimerWaitOutTimer()
{
    TimerWaitOut.stop();
    show_waiting();
    if (settings_.repeaterMode() && waitFreeChannel && settings_.lock_out_minutes != 0) {
        TimerWaitOut.start();
        state_.statusIndex = Status::locked_out;
        return;
    }
    if (settings_.message(MessageId::k).active()) {
        currentMask = savedMask;
        ButtonStopRecordClick();
        ButtonStartRecordClick();
    }
}

void Repeater::TimerTXMaxiTimer()
{
    close_at_once(false);
    ButtonTXOFFClick();
}

} // namespace vorezov
