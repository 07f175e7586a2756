#include "win32/layout.h"

#include "core/labels.h"
#include "core/numbers.h"

namespace vorezov {
namespace {

constexpr int squelch_tick_spacing = 16;

std::string count_text(int count)
{
    return '#' + std::to_string(count);
}

Dial lamp(bool lit, COLORREF colour)
{
    return {lit ? colour : colours::unlit};
}

void add_squelch(const Bindings& ui, int y, Caption name, Counter& threshold, const int& peak)
{
    ui.controls.label({10, y, 82, 22}, std::move(name));
    ui.controls.level({105, y, 180, 8}, threshold.maximum, peak);
    ui.controls.slider({92, y + 8, 206, 25}, threshold, squelch_tick_spacing);
}

// The two buttons at the foot of the recording and the replay group, with their lamp and gauge.
void add_transport(const Bindings& ui, Caption name, void (Repeater::*start)(), void (Repeater::*stop)(),
                   std::function<Dial()> look, const int& gauge)
{
    const auto manual = [&] { return !ui.settings.automatic; };
    ui.controls.button({10, 143, 100, 26}, std::move(name), [=, &ui] { (ui.repeater.*start)(); }).enabled = manual;
    ui.controls.button({116, 143, 70, 26}, "STOP", [=, &ui] { (ui.repeater.*stop)(); }).enabled = manual;
    ui.controls.dial({206, 146, 20, 20}, std::move(look));
    ui.controls.dial({246, 140, 32, 32}, [&] { return Dial{colours::blue, gauge}; });
}

void add_GroupBoxControls(const Bindings& ui)
{
    Controls& controls = ui.controls;
    const auto at_rest = [&] { return !ui.state.listening(); };
    const auto timed = [&] { return ui.state.over_timed; };
    const auto LabelDureeRecord = [&] {
        constexpr Text simplex{"Durée enregistrement", "Recording length"};
        constexpr Text duplex{"Durée Anti-bavard", "TimerOut length"};
        return (ui.settings.simplex() ? simplex : duplex).in(ui.settings.language);
    };
    const auto LabelDureeMaxRecord = [&] {
        return "Maximum " + std::to_string(ui.settings.record_length.maximum) +
               (ui.settings.max_record_chosen ? " s." : " s");
    };
    const auto indicator = [&] {
        return ui.state.over_in_progress ? Dial{colours::red} : lamp(ui.state.listening(), colours::amber);
    };

    controls.group({6, 2, 300, 178}, {"Contrôles d'enregistrement", "Recording commands"});
    controls.label({10, 18, 128, 22}, LabelDureeRecord).enabled = timed;
    controls.number({139, 18, 52, 22}, ui.stepped(&Settings::record_length, at_rest));
    controls.label({196, 18, 100, 22}, LabelDureeMaxRecord).enabled = timed;
    controls.label({10, 44, 124, 22}, {"Délai de silence", "Silence delay"});
    controls.number({139, 44, 52, 22}, ui.stepped(&Settings::silence_delay, at_rest));
    controls.label({196, 44, 100, 22}, "(5 sec maximum)");
    add_squelch(ui, 73, {"Canal gauche", "Left channel"}, ui.settings.left_squelch, ui.state.peakLeft);
    add_squelch(ui, 107, {"Canal droit", "Right channel"}, ui.settings.right_squelch, ui.state.peakRight);
    add_transport(ui, {"ENREGISTRER", "RECORD"}, &Repeater::ButtonEnregistrerClick,
                  &Repeater::ButtonArretEnregistrerClick, indicator, ui.state.record_gauge);
}

Control& add_message_button(const Bindings& ui, Place place, const char* caption, MessageId id)
{
    Control& button = ui.controls.button(place, caption, [=, &ui] { ui.repeater.send_message(id); });
    button.on_right_click = [=, &ui] { ui.panels.show(id); };
    ui.controls.hint(button, [=, &ui] { return ui.settings.message(id).hint; });
    return button;
}

void add_message_buttons(const Bindings& ui)
{
    constexpr std::array letters{"B", "K", "H", "G", "T"};
    constexpr std::array digits{"1", "2", "3", "4", "5", "6"};
    for (int i = 0; i < std::ssize(letters); ++i)
        add_message_button(ui, {10 + 55 * i, 75, 50, 26}, letters[i], static_cast<MessageId>(i)).enabled = [&] {
            return !ui.settings.automatic;
        };
    ui.controls.label({4, 107, 68, 26}, {"Messages >", "Personnal >"}, SS_RIGHT);
    for (int i = 0; i < std::ssize(digits); ++i)
        add_message_button(ui, {75 + 22 * i, 107, 21, 26}, digits[i], personal_message(i + 1));
    ui.controls.label({209, 107, 76, 26}, {"< Personnels", "< Messages"});
}

void add_GroupBoxLecture(const Bindings& ui)
{
    Controls& controls = ui.controls;
    const auto EditDureeRelecture = [&] {
        return ui.state.replay_seconds ? std::to_string(*ui.state.replay_seconds) : "";
    };
    const auto indicator = [&] { return lamp(ui.state.playing() && !ui.state.wavPlaying, colours::green); };

    controls.group({312, 2, 289, 178}, {"Contrôles de relecture", "Replay commands"});
    controls.label({10, 18, 200, 22}, {"Niveau sonore (dB)", "Sound level (dB)"});
    controls.number({228, 18, 52, 22}, ui.stepped(&Settings::sound_level));
    controls.label({10, 44, 200, 22}, {"Durée de relecture (sec)", "Replay length (sec)"});
    controls.edit({228, 44, 52, 22}, EditDureeRelecture);
    add_message_buttons(ui);
    add_transport(ui, {"RELIRE", "REPLAY"}, &Repeater::ButtonStartRelectureClick, &Repeater::ButtonStopRelectureClick,
                  indicator, ui.state.replay_gauge);
}

void add_status_labels(const Bindings& ui)
{
    const auto message_label = [&](MessageId id) {
        return [=, &ui] { return switch_label(name_of(id), ui.settings.message(id).enabled); };
    };
    const std::function<Label()> labels[] = {
        [&] { return switch_label("AUTO", ui.settings.automatic); },
        [&] { return mode_label(ui.settings.mode); },
        [&] { return detection_label(ui.settings.detection); },
        [&] { return tone_label(ui.settings); },
        [&] { return switch_label("TX SAFE", ui.settings.tx_safe); },
        [&] { return port_label(ui.settings.port); },
        [&] { return beacon_label(ui.settings); },
        message_label(MessageId::k),
        message_label(MessageId::hello),
        message_label(MessageId::goodbye),
        message_label(MessageId::timerout),
        [&] { return loop_label(ui.settings, ui.state.looping ? ui.state.playingMessage : 0); },
    };
    constexpr int rows = 6;
    for (int i = 0; i < std::ssize(labels); ++i) {
        const Place place{12 + i / rows * 164, 24 + i % rows * 30, 156, 24};
        const auto label = labels[i];
        ui.controls.label(
                       place, [=] { return label().caption; }, SS_CENTER | SS_SUNKEN)
            .enabled = [=] { return label().enabled; };
    }
}

void add_GroupBoxState(const Bindings& ui)
{
    Controls& controls = ui.controls;
    const auto transmitter = [&](ChannelMask channel) {
        return [=, &ui] { return lamp(ui.repeater.transmitters().keyed() & channel, colours::red); };
    };
    controls.group(panel_place, {"Etats", "Status"}, [&] { return ui.panels.shown() == Panel::none; });
    add_status_labels(ui);

    controls.frame({344, 18, 154, 87}, "TX");
    controls.dial({358, 40, 32, 32}, transmitter(left_channel));
    controls.label({350, 76, 48, 20}, {"gauche", "left"}, SS_CENTER);
    controls.dial({406, 40, 32, 32}, transmitter(right_channel));
    controls.label({398, 76, 48, 20}, {"droit", "right"}, SS_CENTER);
    controls.label({444, 45, 50, 22}, [&] { return count_text(ui.repeater.transmitters().key_ups()); }, SS_CENTER);

    controls.frame({344, 112, 154, 87}, "RPT");
    controls.dial({358, 134, 32, 32}, [&] { return lamp(ui.state.repeaterOpen, colours::green); });
    controls.label({350, 170, 48, 20}, {"ouvert", "open"}, SS_CENTER);
    controls.dial({406, 134, 32, 32}, [&] { return lamp(ui.repeater.locked_out(), colours::amber); });
    controls.label({398, 170, 48, 20}, {"bloqué", "locked"}, SS_CENTER);
    controls.label({444, 139, 50, 22}, [&] { return count_text(ui.state.openingCount); }, SS_CENTER);
}

void add_SpeedButtonAuto(const Bindings& ui)
{
    Control& button = ui.controls.toggle(
        {0, 150, 79, 64}, "AUTO", [&] { return ui.settings.automatic; }, [&] { ui.repeater.SpeedButtonAutoClick(); });
    button.enabled = [&] { return ui.settings.automatic || !(ui.state.playing() || ui.state.listening()); };
    ui.controls.hint(button, [&] {
        constexpr Text enter{"Cliquer pour passer en mode AUTO", "Click to enter AUTO mode"};
        constexpr Text leave{"Cliquer pour repasser en mode MANUEL", "Click to return to MANUAL mode"};
        return (ui.settings.automatic ? leave : enter).in(ui.settings.language);
    });
}

} // namespace

NumberBinding Bindings::stepped(Counter Settings::* counter, Condition enabled) const
{
    const Counter& number = settings.*counter;
    return {
        .text = [&] { return std::to_string(number); },
        .on_step = [=, this,
                    &number](int direction) { repeater.set_counter(counter, number + direction * number.step); },
        .enabled = std::move(enabled),
    };
}

NumberBinding Bindings::typed(Counter Settings::* counter) const
{
    NumberBinding binding = stepped(counter);
    binding.on_entered = [=, this](const std::string& text) {
        if (const auto number = to_number(text))
            repeater.set_counter(counter, *number);
    };
    return binding;
}

void lay_out_groups(const Bindings& ui, HICON parrot, Handler show_help)
{
    Controls& controls = ui.controls;
    controls.title({"VOREZOV V1.5.2a - REPETEUR VOREZOV/DUPLEX - par l'équipe Vorezov",
                    "VOREZOV V1.5.2a - VOREZOV/DUPLEX REPEATER - by the Vorezov team"});
    add_GroupBoxControls(ui);
    add_GroupBoxLecture(ui);
    add_GroupBoxState(ui);

    controls.area({522, panel_place.y, 79, panel_place.height});
    controls.hint(controls.picture({8, 44, parrot_size, parrot_size}, parrot, std::move(show_help)),
                  {"Cliquez le perroquet pour lire l'aide", "Click the parrot to display the Help"});
    add_SpeedButtonAuto(ui);
    controls.status_bar({
        {226, [&] { return ui.repeater.status_text(); }},
        {326, [&] { return ui.repeater.dtmf_code(); }},
        {-1, [&] { return ui.state.last_error; }},
    });
}

} // namespace vorezov
