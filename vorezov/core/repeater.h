// The repeater: it decides, block by block and timer by timer, what is recorded, keyed and played.
//
// The sound card either captures or plays, never both. Whatever closes the capture starts a playback or opens it again,
// and every playback, also one that fails, ends in finish_playback, which settles the transmitters and listens again.
// All calls come from one thread, and none waits for the operator.
#pragma once

#include "core/detection.h"
#include "core/dtmf_sequencer.h"
#include "core/platform.h"
#include "core/recording.h"
#include "core/settings.h"
#include "core/timer.h"
#include "core/transmitters.h"

namespace vorezov {

enum class DeviceState : std::uint8_t { idle = 0, playing = 1, capturing = 255 };

// What the repeater is doing, as far as the window shows it.
struct State {
    DeviceState deviceState = DeviceState::idle;
    // Capture only feeds the level meters and the remote control.
    bool monitorOnly = false;
    // False while the opening tone is awaited.
    bool repeaterOpen = true;
    // A station is being recorded or relayed, or its silence is awaited.
    bool over_in_progress = false;
    // The playback is a message, not a replay.
    bool wavPlaying = false;
    // The operator's permanent carrier.
    bool carrierOn = false;
    // Whether the last over ran against the record length.
    bool over_timed = true;

    // The personal message sent last, or 0, and whether it is being repeated.
    int playingMessage = 0;
    bool looping = false;

    Status statusIndex = Status::none;
    std::string last_error;
    int openingCount = 0;
    int peakLeft = 0;
    int peakRight = 0;
    // The percentages of the record time and of the replay that remain.
    int record_gauge = 0;
    int replay_gauge = 0;
    std::optional<int> replay_seconds;

    bool idle() const { return deviceState == DeviceState::idle; }
    bool playing() const { return deviceState == DeviceState::playing; }
    bool capturing() const { return deviceState == DeviceState::capturing; }
    // Capturing in order to record or relay.
    bool listening() const { return capturing() && !monitorOnly; }
};

class Repeater {
public:
    explicit Repeater(Platform platform) : platform_(platform) {}

    // Loads the configuration and starts to monitor or, in automatic mode, to listen.
    void FormActivate();
    // Saves the configuration, releases the devices and ends the program; does nothing while a message plays.
    void FormClose();
    // The same without the exception, for when the system is going down.
    void shut_down();
    // Stores the settings, or reports that it could not.
    void save_configuration();

    // A block of `capture_block_bytes` has been captured.
    void WimDataMessage(ByteView block);
    // An output block has been played.
    void WomDoneMessage();
    // Runs the timers that are due.
    void run_timers();
    // When run_timers next has something to do.
    std::optional<Milliseconds> next_deadline() const;

    // AUTO: changes between manual and automatic mode.
    void SpeedButtonAutoClick();
    // RECORD: listens for one over.
    void ButtonEnregistrerClick();
    // STOP of the recording group.
    void ButtonArretEnregistrerClick();
    // REPLAY: sends the last recording.
    void ButtonStartRelectureClick();
    // STOP of the replay group: ends any playback and any loop.
    void ButtonStopRelectureClick();
    // Switches the permanent carrier on or off.
    void MenuPorteuseClick();
    // A message's play button.
    void send_message(MessageId id);
    // The TEST button of a message's panel.
    void test_message(MessageId id);

    // Refused between simplex and duplex in automatic mode.
    void set_mode(Mode mode);
    // Opens COM`number`, or no port for 0.
    void set_port(int number);
    // Sets the longest record length, in seconds, and resizes the record buffer.
    void set_max_record(int maximum);
    // Sets a counter, within its range, and the timer that it governs.
    void set_counter(Counter Settings::* counter, int value);
    // Requires the opening tone or not; in automatic mode that closes or opens the repeater.
    void CheckBoxToneClick(bool required);
    // Switches a message with a role on or off.
    void enable_message(MessageId id, bool enabled);
    // Whether personal message `number` is repeated.
    void CheckBoxLoopMessageClick(int number, bool loop);

    // Settings that have no setter above may be changed here.
    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    const State& state() const { return state_; }
    const Recording& recording() const { return recording_; }
    const Transmitters& transmitters() const { return transmitters_; }
    const std::string& dtmf_code() const { return sequencer_.shown(); }
    // Stations are ignored, after one has talked for too long.
    bool locked_out() const { return TimerWaitOut.running(); }
    // The status bar's text, which names the message being played.
    std::string status_text() const;

    // Shows `error` in a box and in the status bar.
    void report(const Error& error);
    // Shows a warning box.
    void warn(Text text);
    // Writes a WAV file, with the status and the errors that go with it.
    void save_recording(const std::string& path, const Wave& wave);

private:
    enum class OverEnd { silence, time_limit, command };

    struct TimerHandler {
        Timer Repeater::* timer;
        void (Repeater::*handler)();
    };
    static const std::array<TimerHandler, 10> timer_handlers;

    // repeater.cpp
    const TimerHandler* next_timer() const;
    void update_timer_intervals();
    void allocate_record_buffer();
    void release_devices();
    void enter_automatic();
    void leave_automatic();
    void show_unless_locked_out(Status status);
    void show_waiting();
    void refuse(Text text);
    void ButtonTXONClick(ChannelMask mask);
    void ButtonTXOFFClick();

    // capture.cpp
    void ButtonStartRecordClick();
    void ButtonStopRecordClick(bool suppressK = false);
    void ButtonMonitorClick();
    SoundResult open_capture();
    void release_capture();
    void listen_again();
    void retry_capture();
    void recover_capture(SoundError error);
    bool await_opening(const Hearing& hearing);
    bool await_station(const Hearing& hearing);
    bool follow_station(const Hearing& hearing);
    ChannelMask stations_heard(const Hearing& hearing);

    // traffic.cpp
    void RepeaterOpening();
    void begin_over();
    void end_over(OverEnd end);
    void stop_over_timers();
    void end_relay();
    void end_recording();
    void wait_for_free_channel();
    void hold_carrier();
    void close_repeater(bool closeWithoutTimerOut);
    void stay_open();
    void close_at_once(bool closeWithoutTimerOut);
    void TimerRecordTimer();
    void TimerSquelchTimer();
    void TimerRPTTimer();
    void TimerWaitOutTimer();
    void TimerTXMaxiTimer();

    // playback.cpp
    void ButtonPlayWaveClick();
    bool load_current_wave();
    void key_for_playback();
    bool start_output();
    bool write_next_block();
    Bytes CopyWaveBlock();
    void skip_playback();
    void fail_output(SoundError error);
    void close_output();
    void finish_playback();
    void TimerProgressTimer();

    // messages.cpp
    void play(MessageId id);
    bool beacon_due() const;
    void play_pending_beacon();
    void play_k();
    void play_closing_message(MessageId id);
    void send_personal_message(int number);
    void PlayMessageIfFree(MessageId id);
    bool may_play_by_hand(MessageId id);
    void cancel_loop();
    void TimerBaliseTimer();
    void TimerLoopMessageTimer();

    // remote_control.cpp
    bool obey(std::optional<char> digit);
    void DtmfExecuteAction(Command command);
    void open_by_command(ChannelMask mask);

    Platform platform_;
    Settings settings_;
    State state_;
    Recording recording_;
    Transmitters transmitters_{platform_.lines};
    DtmfSequencer sequencer_;

    // The channels concerned now, those of the last station, and those of the previous block.
    ChannelMask currentMask = no_channel;
    ChannelMask savedMask = no_channel;
    ChannelMask previousMask = no_channel;

    // The over has run out of time, and nothing more happens until its station falls silent.
    bool waitFreeChannel = false;
    // The repeater closed on a station that talked for too long.
    bool pendingTimerOut = false;
    bool beaconPending = false;
    bool keepTxAfterPlay = false;
    // The playback interrupted the capture, and is not to start a loop.
    bool resumeAfterPlay = false;
    bool testPlay = false;
    bool shuttingDown = false;

    // How often capture has been closed.
    unsigned capture_generation_ = 0;
    bool requeue_failing_ = false;
    int progress_seconds_ = 0;
    int blocksWritten = 0;
    int blocksDone = 0;

    std::string currentWavePath;
    std::string loadedWavePath;
    Wave wave_;
    std::size_t wave_position_ = 0;

    Timer TimerRecord{platform_.clock};
    Timer TimerSquelch{platform_.clock};
    Timer TimerProgress{platform_.clock, std::chrono::seconds(1)};
    Timer TimerBalise{platform_.clock};
    Timer TimerRPT{platform_.clock};
    Timer TimerTXMaxi{platform_.clock, std::chrono::minutes(15)};
    Timer TimerLoopMessage{platform_.clock};
    Timer TimerWaitOut{platform_.clock};
    Timer capture_retry_{platform_.clock, std::chrono::seconds(5)};
    Timer skipped_playback_{platform_.clock, Milliseconds(1)};
};

} // namespace vorezov
