// When the voice messages are sent, and on which transmitters.
#include "core/repeater.h"

namespace vorezov {

void Repeater::play(MessageId id)
{
    currentWavePath = settings_.message(id).path;
    ButtonPlayWaveClick();
}

std::string Repeater::status_text() const
{
    std::string text = text_of(state_.statusIndex).in(settings_.language);
    if (state_.statusIndex != Status::playing_wave)
        return text;
    if (state_.playingMessage != 0)
        return text + " MSG" + std::to_string(state_.playingMessage);
    for (const MessageId id :
         {MessageId::beacon, MessageId::k, MessageId::hello, MessageId::goodbye, MessageId::timerout})
        if (settings_.message(id).hint == loadedWavePath)
            text.append(" ").append(name_of(id));
    return text;
}

void Repeater::enable_message(MessageId id, bool enabled)
{
    settings_.enable(id, enabled);
    if (settings_.message(MessageId::beacon).enabled)
        TimerBalise.start();
    else
        TimerBalise.stop();
}

void Repeater::TimerBaliseTimer()
{
    if (state_.looping || locked_out())
        return;
    if (state_.playing() || state_.over_in_progress) {
        beaconPending = true;
        return;
    }
    if (settings_.message(MessageId::beacon).path.empty())
        return;
    if (state_.idle() || !transmitters_.txKeyed())
        keepTxAfterPlay = false;
    resumeAfterPlay = state_.capturing();
    release_capture();
    play_pending_beacon();
}

bool Repeater::beacon_due() const
{
    return beaconPending && !settings_.message(MessageId::beacon).path.empty();
}

void Repeater::play_pending_beacon()
{
    beaconPending = false;
    currentMask = both_channels;
    play(MessageId::beacon);
}

// Invites the next station in duplex, after an over heard on `currentMask`.
void Repeater::play_k()
{
    if (!settings_.mixed()) {
        play(MessageId::k);
        return;
    }
    savedMask = currentMask;
    const bool from_transponder = (savedMask & settings_.repeater_channel()) == 0;
    const bool has_secondary = settings_.secondary_k && !settings_.message(MessageId::personal_1).path.empty();
    ButtonTXONClick(both_channels);
    play(from_transponder && has_secondary ? MessageId::personal_1 : MessageId::k);
}

void Repeater::play_closing_message(MessageId id)
{
    release_capture();
    if (!settings_.simplex() && settings_.mode != Mode::repeater)
        currentMask = both_channels;
    else if (transmitters_.txKeyed())
        currentMask = transmitters_.keyed();
    ButtonTXONClick(currentMask);
    play(id);
}

// Tells the operator why not.
bool Repeater::may_play_by_hand(MessageId id)
{
    const bool has_file = !settings_.message(id).path.empty();
    if (!state_.monitorOnly)
        refuse(texts::stop_to_play);
    else if (!has_file)
        refuse(texts::nothing_to_play);
    return state_.monitorOnly && has_file;
}

void Repeater::test_message(MessageId id)
{
    if (!may_play_by_hand(id))
        return;
    testPlay = personal_number(id) != 0;
    play(id);
}

void Repeater::send_message(MessageId id)
{
    if (const int number = personal_number(id)) {
        send_personal_message(number);
        return;
    }
    if (!may_play_by_hand(id))
        return;
    cancel_loop();
    currentMask = no_channel;
    play(id);
}

void Repeater::send_personal_message(int number)
{
    const MessageId id = personal_message(number);
    if (!state_.monitorOnly && state_.repeaterOpen) {
        platform_.alerts.beep();
        return;
    }
    if (settings_.message(id).path.empty()) {
        platform_.alerts.beep();
        if (state_.monitorOnly)
            warn(texts::nothing_to_play);
        state_.looping = false;
        return;
    }
    TimerLoopMessage.stop();
    state_.playingMessage = number;
    state_.looping = settings_.message(id).loop;
    if (!state_.monitorOnly) {
        PlayMessageIfFree(id);
        return;
    }
    currentMask = no_channel;
    play(id);
}

// Sends a message while the repeater is closed.
void Repeater::PlayMessageIfFree(MessageId id)
{
    resumeAfterPlay = true;
    release_capture();
    if (!transmitters_.txKeyed())
        keepTxAfterPlay = false;
    currentMask = both_channels;
    play(id);
    currentMask = no_channel;
}

void Repeater::CheckBoxLoopMessageClick(int number, bool loop)
{
    settings_.message(personal_message(number)).loop = loop;
    if (number != state_.playingMessage)
        return;
    if (!loop)
        cancel_loop();
    else if (state_.wavPlaying)
        state_.looping = true;
}

void Repeater::cancel_loop()
{
    TimerLoopMessage.stop();
    state_.playingMessage = 0;
    state_.looping = false;
}

void Repeater::TimerLoopMessageTimer()
{
    TimerLoopMessage.stop();
    if (state_.playingMessage != 0)
        play(personal_message(state_.playingMessage));
}

} // namespace vorezov
