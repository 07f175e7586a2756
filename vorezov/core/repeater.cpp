// Start-up and shutdown, the timers, the operating modes and keying.
#include "core/repeater.h"

#include "core/configuration.h"

#include <utility>

namespace vorezov {

using std::chrono::minutes;
using std::chrono::seconds;

const std::array<Repeater::TimerHandler, 10> Repeater::timer_handlers{{
    {&Repeater::skipped_playback_, &Repeater::finish_playback},
    {&Repeater::TimerRecord, &Repeater::TimerRecordTimer},
    {&Repeater::TimerSquelch, &Repeater::TimerSquelchTimer},
    {&Repeater::TimerProgress, &Repeater::TimerProgressTimer},
    {&Repeater::TimerBalise, &Repeater::TimerBaliseTimer},
    {&Repeater::TimerRPT, &Repeater::TimerRPTTimer},
    {&Repeater::TimerTXMaxi, &Repeater::TimerTXMaxiTimer},
    {&Repeater::TimerLoopMessage, &Repeater::TimerLoopMessageTimer},
    {&Repeater::TimerWaitOut, &Repeater::TimerWaitOutTimer},
    {&Repeater::capture_retry_, &Repeater::retry_capture},
}};

void Repeater::FormActivate()
{
    settings_ = parse_configuration(platform_.store.load());
    set_port(settings_.port);
    update_timer_intervals();
    if (settings_.message(MessageId::beacon).enabled)
        TimerBalise.start();
    allocate_record_buffer();
    if (settings_.automatic)
        enter_automatic();
    else
        ButtonMonitorClick();
}

void Repeater::FormClose()
{
    if (!state_.wavPlaying)
        shut_down();
}

void Repeater::shut_down()
{
    if (shuttingDown)
        return;
    save_configuration();
    release_devices();
}

void Repeater::release_devices()
{
    shuttingDown = true;
    release_capture();
    close_output();
    transmitters_.close();
    recording_.Free_unlock();
    platform_.alerts.quit();
}

void Repeater::save_configuration()
{
    if (!platform_.store.save(format_configuration(settings_)))
        report({texts::cannot_save_configuration});
}

void Repeater::allocate_record_buffer()
{
    const std::size_t size =
        settings_.max_record_chosen ? Recording::bytes_for(settings_.record_length.maximum) : Recording::initial_bytes;
    if (recording_.Alloc_Mem(size))
        return;
    report({texts::out_of_memory});
    release_devices();
}

const Repeater::TimerHandler* Repeater::next_timer() const
{
    if (shuttingDown)
        return nullptr;
    const TimerHandler* next = nullptr;
    for (const TimerHandler& entry : timer_handlers) {
        const auto deadline = (this->*entry.timer).deadline();
        if (deadline && (!next || deadline < (this->*next->timer).deadline()))
            next = &entry;
    }
    return next;
}

std::optional<Milliseconds> Repeater::next_deadline() const
{
    const TimerHandler* next = next_timer();
    return next ? (this->*next->timer).deadline() : std::nullopt;
}

void Repeater::run_timers()
{
    for (const TimerHandler* next = next_timer(); next; next = next_timer()) {
        Timer& timer = this->*next->timer;
        if (timer.deadline() > platform_.clock.now())
            return;
        timer.restart();
        (this->*next->handler)();
    }
}

void Repeater::update_timer_intervals()
{
    constexpr Milliseconds shortest_silence{300};
    TimerRecord.set_interval(seconds(settings_.record_length.value));
    TimerSquelch.set_interval(std::max<Milliseconds>(seconds(settings_.silence_delay.value), shortest_silence));
    TimerBalise.set_interval(minutes(settings_.beacon_period.value));
    TimerRPT.set_interval(seconds(settings_.close_delay.value));
    TimerWaitOut.set_interval(minutes(settings_.lock_out_minutes.value));
}

void Repeater::SpeedButtonAutoClick()
{
    if (settings_.automatic)
        leave_automatic();
    else
        enter_automatic();
}

void Repeater::enter_automatic()
{
    settings_.automatic = true;
    cancel_loop();
    state_.repeaterOpen = !settings_.tone;
    ButtonEnregistrerClick();
}

void Repeater::leave_automatic()
{
    ButtonTXOFFClick();
    settings_.automatic = false;
    waitFreeChannel = false;
    TimerWaitOut.stop();
    state_.statusIndex = Status::none;
    state_.repeaterOpen = true;
    ButtonStopRelectureClick();
    ButtonStopRecordClick(true);
    ButtonMonitorClick();
}

void Repeater::set_mode(Mode mode)
{
    const bool was_simplex = settings_.simplex();
    const bool held_carrier = settings_.repeaterMode() && !state_.over_in_progress && state_.listening();
    const Mode before = std::exchange(settings_.mode, mode);
    const bool family_changed = was_simplex != settings_.simplex();
    if (family_changed && settings_.automatic) {
        settings_.mode = before;
        refuse(texts::leave_auto_to_change_mode);
        return;
    }
    // The new mode would never end a transmission that only the old one knows.
    if ((family_changed && state_.over_in_progress) || (held_carrier && !settings_.repeaterMode() && !state_.carrierOn))
        ButtonTXOFFClick();
}

void Repeater::set_port(int number)
{
    TimerTXMaxi.stop();
    transmitters_.close();
    if (number != 0 && !transmitters_.OpenComPort(number))
        report({texts::port_error});
    settings_.port = transmitters_.connected() ? number : 0;
    if (state_.playing())
        ButtonTXONClick(currentMask);
}

void Repeater::set_max_record(int maximum)
{
    settings_.set_max_record(maximum);
    update_timer_intervals();
    allocate_record_buffer();
}

void Repeater::set_counter(Counter Settings::* counter, int value)
{
    settings_.set(counter, value);
    update_timer_intervals();
    // With an interval of 0 its timer would never end the lock-out.
    if (locked_out() && settings_.lock_out_minutes == 0)
        TimerWaitOutTimer();
}

void Repeater::CheckBoxToneClick(bool required)
{
    if (std::exchange(settings_.tone, required) == required || !settings_.automatic)
        return;
    if (!required) {
        state_.repeaterOpen = true;
        show_waiting();
        return;
    }
    waitFreeChannel = false;
    ButtonStopRecordClick(true);
    state_.repeaterOpen = false;
    state_.statusIndex = Status::awaiting_tone;
    ButtonStartRecordClick();
}

void Repeater::MenuPorteuseClick()
{
    keepTxAfterPlay = state_.carrierOn = !state_.carrierOn;
    if (state_.carrierOn)
        ButtonTXONClick(currentMask);
    else
        ButtonTXOFFClick();
}

// Keys the transmitters of `mask`; both in simplex, and when it names none.
void Repeater::ButtonTXONClick(ChannelMask mask)
{
    if (!transmitters_.connected())
        return;
    transmitters_.key(settings_.simplex() || mask == no_channel ? both_channels : mask);
    if (settings_.tx_safe && settings_.mode == Mode::transponder)
        TimerTXMaxi.start();
}

// Unkeys, and gives the radios time to receive again.
void Repeater::ButtonTXOFFClick()
{
    TimerTXMaxi.stop();
    if (!transmitters_.txKeyed())
        return;
    transmitters_.unkey();
    platform_.clock.WaitRxDelay(Milliseconds(settings_.rxDelayMs));
}

void Repeater::show_unless_locked_out(Status status)
{
    if (!locked_out())
        state_.statusIndex = status;
}

void Repeater::show_waiting()
{
    show_unless_locked_out(state_.repeaterOpen ? Status::listening : Status::awaiting_tone);
}

void Repeater::report(const Error& error)
{
    state_.last_error = error.in(settings_.language);
    platform_.alerts.show(Box::error, state_.last_error);
}

void Repeater::warn(Text text)
{
    platform_.alerts.show(Box::warning, text.in(settings_.language));
}

void Repeater::refuse(Text text)
{
    platform_.alerts.beep();
    warn(text);
}

void Repeater::save_recording(const std::string& path, const Wave& wave)
{
    const Status before = std::exchange(state_.statusIndex, Status::creating_wave);
    platform_.alerts.repaint();
    if (const auto error = save_wave(path, wave))
        report(*error);
    state_.statusIndex = before;
}

} // namespace vorezov
