// Carrying out the commands that stations send as DTMF codes.
#include "core/repeater.h"

#include <tuple>
#include <utility>

namespace vorezov {
namespace {

constexpr std::pair<Action, Mode> mode_actions[] = {
    {Action::replay_at_once, Mode::replay_at_once},
    {Action::replay_when_free, Mode::replay_when_free},
    {Action::repeater, Mode::repeater},
    {Action::transponder, Mode::transponder},
    {Action::mixed_left, Mode::mixed_left},
    {Action::mixed_right, Mode::mixed_right},
};

constexpr std::pair<Action, Counter Settings::*> value_actions[] = {
    {Action::record_length, &Settings::record_length}, {Action::silence_delay, &Settings::silence_delay},
    {Action::lock_out, &Settings::lock_out_minutes},   {Action::tone_frequency, &Settings::tone_frequency},
    {Action::tone_filter, &Settings::tone_filter},     {Action::tone_ratio, &Settings::tone_ratio},
    {Action::close_delay, &Settings::close_delay},     {Action::beacon_period, &Settings::beacon_period},
};

// The place of `action` in a run of actions, if it is one of them.
std::optional<int> place_in(Action action, Action first, Action last)
{
    if (action < first || action > last)
        return std::nullopt;
    return static_cast<int>(action) - static_cast<int>(first);
}

} // namespace

// Takes a block's DTMF key. False when a command has changed the situation in which the block was heard.
bool Repeater::obey(std::optional<char> digit)
{
    if (!settings_.dtmf || !sequencer_.feed(digit))
        return true;
    platform_.alerts.beep();
    const auto command = sequencer_.evaluate(settings_.codes, settings_.automatic);
    if (!command || (settings_.automatic && manual_only(command->action)))
        return true;

    const auto situation = [this] {
        return std::tuple(capture_generation_, state_.monitorOnly, state_.repeaterOpen, state_.over_in_progress);
    };
    const auto before = situation();
    DtmfExecuteAction(*command);
    return situation() == before;
}

void Repeater::DtmfExecuteAction(Command command)
{
    const Action action = command.action;
    for (const auto& [candidate, mode] : mode_actions)
        if (candidate == action)
            return set_mode(mode);
    for (const auto& [candidate, counter] : value_actions)
        if (candidate == action)
            return set_counter(counter, command.value);
    if (const auto place = place_in(action, Action::max_record_120, Action::max_record_300))
        return set_max_record(max_record_choices[*place]);
    if (const auto place = place_in(action, Action::message_1, Action::message_6))
        return send_personal_message(*place + 1);

    switch (action) {
    case Action::manual:
    case Action::automatic:
        if (settings_.automatic != (action == Action::automatic))
            SpeedButtonAutoClick();
        return;
    case Action::audio_detection:
    case Action::radio_detection:
        settings_.detection = action == Action::audio_detection ? Detection::audio : Detection::radio;
        return;
    case Action::priority:
        settings_.priority = !settings_.priority;
        return;
    case Action::tone_off:
    case Action::tone_on:
        return CheckBoxToneClick(action == Action::tone_on);
    case Action::beacon_off:
    case Action::beacon_on:
        return enable_message(MessageId::beacon, action == Action::beacon_on);
    case Action::close:
        return close_at_once(true);
    case Action::time_out:
        return end_over(OverEnd::command);
    case Action::open_both:
        return open_by_command(both_channels);
    case Action::open_left:
        return open_by_command(left_channel);
    case Action::open_right:
        return open_by_command(right_channel);
    case Action::carrier:
        return MenuPorteuseClick();
    case Action::stop_message:
        return ButtonStopRelectureClick();
    case Action::save:
        return save_configuration();
    default:
        return;
    }
}

void Repeater::open_by_command(ChannelMask mask)
{
    if (state_.repeaterOpen)
        return;
    currentMask = mask;
    RepeaterOpening();
}

} // namespace vorezov
