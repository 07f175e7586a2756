// The actions that can be commanded over the air, and the operator's list of codes for them.
#pragma once

#include "core/texts.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorezov {

// The numbers are stored in the configuration file.
enum class Action {
    nil = 0,
    manual = 1,
    automatic = 2,
    replay_at_once = 3,
    replay_when_free = 4,
    repeater = 5,
    transponder = 6,
    audio_detection = 7,
    radio_detection = 8,
    tone_off = 9,
    tone_on = 10,
    close = 11,
    time_out = 12,
    open_both = 13,
    open_left = 14,
    open_right = 15,
    carrier = 16,
    priority = 17,
    mixed_left = 18,
    mixed_right = 19,
    max_record_120 = 20,
    max_record_180 = 21,
    max_record_240 = 22,
    max_record_300 = 23,
    record_length = 24,
    silence_delay = 25,
    lock_out = 26,
    tone_frequency = 30,
    tone_filter = 31,
    tone_ratio = 32,
    close_delay = 33,
    beacon_off = 40,
    beacon_on = 41,
    beacon_period = 42,
    message_1 = 51,
    message_6 = 56,
    stop_message = 59,
    save = 99,
};

// The texts from which the operator chooses, each beginning with its action's number. The first is Action::nil.
extern const std::array<Text, 42> DtmfActionTable;

// Whether `action` is ignored in automatic mode.
bool manual_only(Action action);

// Whether the code of `action` is followed by a value between two stars.
bool takes_value(Action action);

// Sorted lines of the form "123 : action 05= text".
class DtmfCodes {
public:
    const std::vector<std::string>& items() const { return items_; }

    // Adds a whole line, as it was stored.
    void add(std::string item);
    // Binds `code` to an action, in place of the one it had.
    void bind(const std::string& code, const std::string& action_text);
    // Removes the first line with this code.
    void remove(std::string_view code);
    // The action of the first line with this code; Action::nil when that line names none.
    std::optional<Action> find(std::string_view code) const;

private:
    std::vector<std::string>::const_iterator position(std::string_view code) const;

    std::vector<std::string> items_;
};

} // namespace vorezov
