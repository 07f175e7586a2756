// What the repeater needs of the machine it runs on. The window implements all of it; tests bring their own.
#pragma once

#include "core/channels.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorezov {

using Milliseconds = std::chrono::milliseconds;

enum class SoundStep { open, prepare_1, add_1, start, prepare_2, add_2, prepare_3, add_3, requeue, prepare_out, write };

struct SoundError {
    SoundStep step;
    int number;
};

// Empty on success.
using SoundResult = std::optional<SoundError>;

// The sound card. It reports through Repeater::WimDataMessage and WomDoneMessage, but never from inside one of these
// calls and never for a device that has been closed since. Closing a closed device does nothing.
class Sound {
public:
    virtual ~Sound() = default;

    // Starts to deliver blocks in the radio format. After a failure the device is closed.
    virtual SoundResult open_capture() = 0;
    // Hands the block delivered last back to the device.
    virtual SoundResult requeue_capture() = 0;
    virtual void close_capture() = 0;

    virtual SoundResult open_output(const AudioFormat& format) = 0;
    // Queues a copy of `block`; `output_block_count` blocks may be outstanding.
    virtual SoundResult write(ByteView block) = 0;
    virtual void close_output() = 0;
};

// The control lines of a serial port.
class SerialLines {
public:
    virtual ~SerialLines() = default;

    // Opens the named port with both outputs low. False when it cannot be opened or set up.
    virtual bool open(const std::string& name) = 0;
    virtual void close() = 0;
    // Raises or drops the line that keys one radio.
    virtual void set(ChannelMask channel, bool raised) = 0;
    // The radios whose squelch line is on.
    virtual ChannelMask squelch() = 0;
};

// A monotonic clock.
class Clock {
public:
    virtual ~Clock() = default;

    virtual Milliseconds now() = 0;
    // Returns after `delay`; no event is handled meanwhile.
    virtual void WaitRxDelay(Milliseconds delay) = 0;
};

enum class Box { information, warning, error };

// How the repeater gets the operator's attention. Nothing here waits for an answer, because nobody may be there to
// give one, and a transmitter must not stay keyed behind a box.
class Alerts {
public:
    virtual ~Alerts() = default;

    virtual void beep() = 0;
    virtual void show(Box box, const std::string& text) = 0;
    // Paints the present state, ahead of something slow.
    virtual void repaint() = 0;
    // Ends the program once the boxes have been read.
    virtual void quit() = 0;
};

// Where the text of the configuration is kept.
class ConfigurationStore {
public:
    virtual ~ConfigurationStore() = default;

    // Empty when nothing is stored.
    virtual std::string load() = 0;
    // False when the text could not be stored; the previous one is then intact.
    virtual bool save(const std::string& text) = 0;
};

// All texts and paths that cross these interfaces are UTF-8.
struct Platform {
    Sound& sound;
    SerialLines& lines;
    Clock& clock;
    Alerts& alerts;
    ConfigurationStore& store;
};

} // namespace vorezov
