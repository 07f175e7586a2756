// Everything the operator can set, with its range and default.
#pragma once

#include "core/dtmf_codes.h"
#include "core/texts.h"

#include <algorithm>
#include <array>
#include <string>

namespace vorezov {

enum class Mode { replay_at_once, replay_when_free, transponder, repeater, mixed_left, mixed_right };
enum class Detection { audio, radio };

// The voice messages: five with a role in the traffic, then the six personal ones.
enum class MessageId { beacon, k, hello, goodbye, timerout, personal_1 };
constexpr int personal_message_count = 6;
constexpr int message_count = static_cast<int>(MessageId::personal_1) + personal_message_count;

// Personal message `number`, counted from 1.
constexpr MessageId personal_message(int number)
{
    return static_cast<MessageId>(static_cast<int>(MessageId::personal_1) + number - 1);
}

// The number of a personal message; 0 for the others.
constexpr int personal_number(MessageId id)
{
    return std::max(0, static_cast<int>(id) - static_cast<int>(MessageId::personal_1) + 1);
}

// The name of a message with a role, as the status labels and the configuration file spell it.
const char* name_of(MessageId id);

inline constexpr std::array max_record_choices{120, 180, 240, 300};
inline constexpr std::array tx_delay_choices{100, 200, 300, 400};
inline constexpr std::array rx_delay_choices{100, 200, 300, 400, 500};
constexpr int port_count = 4;

// Below this frequency the opening tone is a continuous sub-audible one.
constexpr int ctcss_limit_hz = 300;

// A number that stays in its range.
struct Counter {
    int value;
    int minimum;
    int maximum;
    int step = 1;

    void set(int wanted) { value = std::clamp(wanted, minimum, maximum); }
    operator int() const { return value; }
};

struct Message {
    std::string path;
    // The path as last confirmed. The play button shows it, and a file being played is recognised by it.
    std::string hint;
    bool enabled = false;
    bool loop = false;
    Counter period{5, 3, 30};

    // Whether the repeater sends it by itself.
    bool active() const { return enabled && !path.empty(); }
};

struct Settings {
    bool automatic = false;
    Mode mode = Mode::replay_at_once;
    Detection detection = Detection::audio;
    bool priority = true;
    bool tx_safe = true;
    Language language = Language::english;

    bool max_record_chosen = false;
    Counter record_length{30, 5, 120, 5};
    Counter silence_delay{2, 0, 5};
    Counter sound_level{0, -12, 0, 3};
    Counter left_squelch{64, 0, 128};
    Counter right_squelch{64, 0, 128};

    std::array<Message, message_count> messages;
    // In the mixed modes, personal message 1 replaces K for stations on the transponder channel.
    bool secondary_k = false;
    Counter beacon_period{10, 1, 120};
    bool beacon_period_changed = false;
    Counter close_delay{10, 5, 100, 5};
    Counter lock_out_minutes{0, 0, 10};

    bool tone = false;
    Counter tone_frequency{1750, 50, 2500, 5};
    Counter tone_filter{25, 5, 105, 10};
    Counter tone_calibration{0, -100, 100};
    Counter tone_ratio{12, 1, 24};

    bool dtmf = false;
    Counter dtmf_filter{25, 5, 105, 10};
    Counter dtmf_calibration{0, -100, 100};
    Counter dtmf_ratio{12, 1, 24};
    DtmfCodes codes;

    // 1 to 4, or 0 for none.
    int port = 0;
    int txDelayMs = 300;
    int rxDelayMs = 100;

    // Checked in the menu, but without effect.
    bool inhibit_left = false;
    bool inhibit_right = false;

    Message& message(MessageId id) { return messages[static_cast<int>(id)]; }
    const Message& message(MessageId id) const { return messages[static_cast<int>(id)]; }

    bool simplex() const { return mode == Mode::replay_at_once || mode == Mode::replay_when_free; }
    bool mixed() const { return mode == Mode::mixed_left || mode == Mode::mixed_right; }
    // Whether a repeater is involved: it keeps its carrier between overs and limits their length.
    bool repeaterMode() const { return mode == Mode::repeater || mixed(); }
    // The repeater's side in a mixed mode.
    ChannelMask repeater_channel() const { return mode == Mode::mixed_left ? left_channel : right_channel; }
    bool ctcss() const { return tone && tone_frequency < ctcss_limit_hz; }
    // What the tone is called; the limit itself is called sub-audible, though it is analysed as audible.
    bool labelled_audible() const { return tone_frequency > ctcss_limit_hz; }

    // Sets a counter, and whatever else depends on it.
    void set(Counter Settings::* counter, int value);
    // Sets the longest record length, and shortens the present one to it.
    void set_max_record(int seconds);
    // Switches one of the messages with a role on or off.
    void enable(MessageId id, bool enabled);
};

} // namespace vorezov
