#include "core/configuration.h"

#include "core/labels.h"
#include "core/numbers.h"
#include "core/wave_file.h"

#include <functional>
#include <span>

namespace vorezov {
namespace {

using Values = std::vector<std::string>;

// One key of the file: the values to write for it, a line each, and what reading one does.
struct Key {
    std::string name;
    std::function<Values(const Settings&)> write;
    std::function<void(Settings&, std::string_view)> read;
};

Values on_off(bool on)
{
    return {on ? "ON" : "OFF"};
}

Values only_if(bool written, const char* value)
{
    return written ? Values{value} : Values{};
}

std::string value_of(const Label& label)
{
    return label.caption.substr(label.caption.find('=') + 1);
}

Key flag_key(const char* name, bool Settings::* flag)
{
    return {name, [=](const Settings& s) { return on_off(s.*flag); },
            [=](Settings& s, std::string_view value) { s.*flag |= value == "ON"; }};
}

Key counter_key(const char* name, Counter Settings::* counter)
{
    return {name, [=](const Settings& s) { return Values{std::to_string(s.*counter)}; },
            [=](Settings& s, std::string_view value) {
                if (const auto number = to_number(value))
                    s.set(counter, *number);
            }};
}

// A key whose value is the one that `label` shows for one of `choices`.
template <typename Choice>
Key choice_key(const char* name, Choice Settings::* field, Label (*label)(Choice), const std::vector<Choice>& choices)
{
    return {name, [=](const Settings& s) { return Values{value_of(label(s.*field))}; },
            [=](Settings& s, std::string_view value) {
                for (const Choice choice : choices)
                    if (value == value_of(label(choice)))
                        s.*field = choice;
            }};
}

Key delay_key(const char* name, int Settings::* delay, std::span<const int> choices)
{
    return {name, [=](const Settings& s) { return Values{std::to_string(s.*delay)}; },
            [=](Settings& s, std::string_view value) {
                for (const int choice : choices)
                    if (value == std::to_string(choice))
                        s.*delay = choice;
            }};
}

Key enabled_key(MessageId id)
{
    return {name_of(id), [=](const Settings& s) { return on_off(s.message(id).enabled); },
            [=](Settings& s, std::string_view value) { s.enable(id, s.message(id).enabled || value == "ON"); }};
}

Key path_key(const std::string& name, MessageId id)
{
    return {name, [=](const Settings& s) { return Values{s.message(id).path}; },
            [=](Settings& s, std::string_view value) {
                const std::string path(value);
                s.message(id).hint = s.message(id).path = open_error(path) ? "" : path;
            }};
}

void read_max_record(Settings& settings, std::string_view value)
{
    const auto choice = std::ranges::find(max_record_choices, to_number(value).value_or(0));
    settings.set_max_record(choice == max_record_choices.end() ? max_record_choices.front() : *choice);
}

std::vector<Key> operating_keys()
{
    return {
        flag_key("AUTO", &Settings::automatic),
        choice_key("MODE", &Settings::mode, mode_label,
                   {Mode::transponder, Mode::repeater, Mode::mixed_left, Mode::mixed_right}),
        {"WAIT", [](const Settings& s) { return on_off(s.mode == Mode::replay_when_free); },
         [](Settings& s, std::string_view value) { s.mode = value == "ON" ? Mode::replay_when_free : s.mode; }},
        {"REPEATER",
         [](const Settings& s) { return only_if(s.mixed(), s.mode == Mode::mixed_left ? "LEFT" : "RIGHT"); },
         [](Settings&, std::string_view) {}},
        {"PRIORITY", [](const Settings& s) { return only_if(!s.priority, "OFF"); },
         [](Settings& s, std::string_view value) { s.priority &= value != "OFF"; }},
        {"TX SAFE", [](const Settings& s) { return on_off(s.tx_safe); },
         [](Settings& s, std::string_view value) { s.tx_safe = value == "ON"; }},
        choice_key("DETECT", &Settings::detection, detection_label, {Detection::audio, Detection::radio}),
        {"MAX_RECORD", [](const Settings& s) { return Values{std::to_string(s.record_length.maximum)}; },
         read_max_record},
        counter_key("RECORD_LENGTH", &Settings::record_length),
        counter_key("RECORD_DELAY", &Settings::silence_delay),
        counter_key("SOUND_LEVEL", &Settings::sound_level),
    };
}

std::vector<Key> traffic_keys()
{
    return {
        enabled_key(MessageId::beacon),
        counter_key("EVERY", &Settings::beacon_period),
        path_key("BEACON_PATH", MessageId::beacon),
        enabled_key(MessageId::k),
        path_key("K_PATH", MessageId::k),
        {"TONE", [](const Settings& s) { return Values{value_of(tone_label(s))}; },
         [](Settings& s, std::string_view value) { s.tone |= value != "OFF"; }},
        counter_key("F_TONE", &Settings::tone_frequency),
        counter_key("F_TONE_FILTER", &Settings::tone_filter),
        counter_key("F_TONE_CALIBRATION", &Settings::tone_calibration),
        counter_key("F_TONE_S/N_RATIO", &Settings::tone_ratio),
        counter_key("GOODBYE_DELAY", &Settings::close_delay),
        enabled_key(MessageId::hello),
        path_key("HELLO_PATH", MessageId::hello),
        enabled_key(MessageId::goodbye),
        path_key("GOODBYE_PATH", MessageId::goodbye),
        enabled_key(MessageId::timerout),
        path_key("TIMEROUT_PATH", MessageId::timerout),
        {"TIMEROUT_WAIT", [](const Settings& s) { return Values{std::to_string(s.lock_out_minutes)}; },
         [](Settings& s, std::string_view value) { s.lock_out_minutes.set(to_number(value).value_or(0)); }},
    };
}

std::vector<Key> personal_keys(int number)
{
    const std::string name = "MESSAGE" + std::to_string(number);
    const MessageId id = personal_message(number);
    std::vector<Key> keys{
        path_key(name + "_PATH", id),
        {name + "_PERIOD", [=](const Settings& s) { return Values{std::to_string(s.message(id).period)}; },
         [=](Settings& s, std::string_view value) {
             if (const auto seconds = to_number(value))
                 s.message(id).period.set(*seconds);
         }},
        {name + "_LOOP", [=](const Settings& s) { return on_off(s.message(id).loop); },
         [=](Settings& s, std::string_view value) { s.message(id).loop |= value == "ON"; }},
    };
    if (number == 1)
        keys.push_back({"K_BIS", [](const Settings& s) { return only_if(s.secondary_k, "ON"); },
                        [](Settings& s, std::string_view value) { s.secondary_k |= value == "ON"; }});
    return keys;
}

void read_language(Settings& settings, std::string_view value)
{
    if (value.starts_with('F'))
        settings.language = Language::french;
    else if (value.starts_with('E'))
        settings.language = Language::english;
}

std::vector<Key> station_keys()
{
    return {
        counter_key("LEFT_SQUELCH", &Settings::left_squelch),
        counter_key("RIGHT_SQUELCH", &Settings::right_squelch),
        choice_key("COM", &Settings::port, port_label, {0, 1, 2, 3, 4}),
        delay_key("TXDELAY", &Settings::txDelayMs, tx_delay_choices),
        delay_key("RXDELAY", &Settings::rxDelayMs, rx_delay_choices),
        {"LANGUAGE", [](const Settings& s) { return Values{s.language == Language::french ? "F" : "E"}; },
         read_language},
        flag_key("DTMF", &Settings::dtmf),
        counter_key("F_DTMF_FILTER", &Settings::dtmf_filter),
        counter_key("F_DTMF_CALIBRATION", &Settings::dtmf_calibration),
        counter_key("F_DTMF_S/N_RATIO", &Settings::dtmf_ratio),
        {"DTMF_CODE", [](const Settings& s) { return s.codes.items(); },
         [](Settings& s, std::string_view value) { s.codes.add(std::string(value)); }},
    };
}

// In the order in which they are written.
std::vector<Key> all_keys()
{
    std::vector<Key> keys = operating_keys();
    const auto append = [&](const std::vector<Key>& more) { keys.insert(keys.end(), more.begin(), more.end()); };
    append(traffic_keys());
    for (int number = 1; number <= personal_message_count; ++number)
        append(personal_keys(number));
    append(station_keys());
    return keys;
}

} // namespace

Settings parse_configuration(std::string_view text)
{
    const std::vector<Key> keys = all_keys();
    Settings settings;
    while (!text.empty()) {
        const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
        text.remove_prefix(std::min(text.size(), line.size() + 1));
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const auto key = std::ranges::find(keys, line.substr(0, equals), &Key::name);
        if (key != keys.end())
            key->read(settings, line.substr(equals + 1));
    }
    return settings;
}

std::string format_configuration(const Settings& settings)
{
    std::string text;
    for (const Key& key : all_keys())
        for (const std::string& value : key.write(settings))
            text += key.name + "=" + value + "\r\n";
    return text;
}

} // namespace vorezov
