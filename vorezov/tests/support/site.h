// A repeater site in simulated time: the repeater, with radios, a sound card and an operator that the test controls.
#pragma once

#include "core/panels.h"
#include "tests/support/signals.h"

#include <deque>
#include <set>

namespace vorezov::test {

using Lines = std::vector<std::string>;

// Gives a message a file, and if it has a role switches it on. Each lasts a second.
constexpr const char* with_beacon = "BTEXT=ON\nEVERY=1\nBEACON_PATH=beacon.wav\n";
constexpr const char* with_k = "K=ON\nK_PATH=k.wav\n";
constexpr const char* with_hello = "HELLO=ON\nHELLO_PATH=hello.wav\n";
constexpr const char* with_goodbye = "GOODBYE=ON\nGOODBYE_PATH=goodbye.wav\n";
constexpr const char* with_timerout = "TIMEROUT=ON\nTIMEROUT_PATH=timerout.wav\n";
constexpr const char* with_message_1 = "MESSAGE1_PATH=one.wav\n";

// Writes a WAV file of one second that the site recognises, when it is played, as `name`.
void make_message_file(const std::string& name);

class Site : Sound, SerialLines, Clock, Alerts, ConfigurationStore, Dialogs {
public:
    // Starts the repeater on COM1 with these lines of configuration.
    explicit Site(std::initializer_list<std::string> configuration = {}, std::set<SoundStep> failures = {});

    // Lets time pass while the receivers hear these signals.
    void hear(double seconds, Signal left, Signal right = silence);
    void pause(double seconds) { hear(seconds, silence); }
    // Sends each key on the left channel for 0.2 s, with 0.4 s of silence after it.
    void dial(std::string_view keys);
    // What was keyed ("left", "right", "both", "off") and played since the last call, each after its time in seconds:
    // "1.2 both, 1.5 replay, 3.5 off".
    std::string log();

    ChannelMask keyed = no_channel;
    ChannelMask squelch_lines = no_channel;
    bool port_open = false;
    bool capturing = false;
    bool playing = false;
    // The samples of the last playback.
    Bytes played;
    std::set<SoundStep> failing;
    bool store_fails = false;
    std::string stored;

    Lines boxes;
    int beeps = 0;
    bool ended = false;
    bool answer = true;
    std::optional<std::string> chosen_file;
    Lines printed;

    Repeater repeater{{*this, *this, *this, *this, *this}};
    Panels panels{repeater, *this, *this};
    Settings& settings = repeater.settings();
    const State& state = repeater.state();

private:
    SoundResult open_capture() override;
    SoundResult requeue_capture() override { return attempt(SoundStep::requeue); }
    void close_capture() override { capturing = false; }
    SoundResult open_output(const AudioFormat& format) override;
    SoundResult write(ByteView block) override;
    void close_output() override;

    bool open(const std::string& name) override;
    void close() override { port_open = false; }
    void set(ChannelMask channel, bool raised) override;
    ChannelMask squelch() override { return squelch_lines; }

    Milliseconds now() override { return now_; }
    void WaitRxDelay(Milliseconds delay) override { now_ += delay; }

    void beep() override { ++beeps; }
    void show(Box, const std::string& text) override { boxes.push_back(text); }
    void repaint() override {}
    void quit() override { ended = true; }

    std::string load() override { return stored; }
    bool save(const std::string& text) override;

    bool confirm(const std::string&) override { return answer; }
    std::optional<std::string> OpenDialogWaveFile() override { return chosen_file; }
    std::optional<std::string> SaveDialogRecord() override { return chosen_file; }
    void print(const std::string& title, const Lines& lines) override;

    SoundResult attempt(SoundStep step) const;
    void note(const std::string& event);

    Milliseconds now_{};
    // Where the script has got to; the repeater's delays may have run past it.
    Milliseconds script_time_{};
    Milliseconds next_block_{};
    AudioFormat output_format_;
    std::deque<Milliseconds> blocks_ending_;
    Lines events_;
    int lines_set_ = 0;
    ChannelMask noted_ = no_channel;
};

} // namespace vorezov::test
