#include "tests/support/site.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace vorezov::test {
namespace {

constexpr Milliseconds block_time{200};

void require(bool condition, const char* rule)
{
    if (!condition)
        throw std::logic_error(rule);
}

} // namespace

void make_message_file(const std::string& name)
{
    Wave wave{{1, 8000, 8000, 1, 8}, Bytes(name.begin(), name.end())};
    wave.samples.resize(wave.format.bytes_per_second);
    save_wave(name + ".wav", wave);
}

Site::Site(std::initializer_list<std::string> configuration, std::set<SoundStep> failures)
    : failing(std::move(failures)), stored("COM=COM1\n")
{
    for (const char* name : {"beacon", "k", "hello", "goodbye", "timerout", "one"})
        make_message_file(name);
    for (const std::string& lines : configuration)
        stored += lines + '\n';
    repeater.FormActivate();
}

void Site::hear(double seconds, Signal left, Signal right)
{
    script_time_ += Milliseconds(std::lround(seconds * 1000));
    for (;;) {
        constexpr Milliseconds never = Milliseconds::max();
        const Milliseconds captured = capturing ? next_block_ : never;
        const Milliseconds done = blocks_ending_.empty() ? never : blocks_ending_.front();
        const Milliseconds next = std::min({captured, done, repeater.next_deadline().value_or(never)});
        now_ = std::max(now_, std::min(next, script_time_));
        if (next > script_time_)
            return;
        if (next == captured) {
            next_block_ += block_time;
            repeater.WimDataMessage(block_of(left, right));
        } else if (next == done) {
            blocks_ending_.pop_front();
            repeater.WomDoneMessage();
        } else {
            repeater.run_timers();
        }
    }
}

void Site::dial(std::string_view keys)
{
    for (const char key : keys) {
        hear(0.2, dtmf_key(key));
        pause(0.4);
    }
}

void Site::note(const std::string& event)
{
    char time[16];
    std::snprintf(time, sizeof time, "%.1f ", now_.count() / 1000.0);
    events_.push_back(time + event);
}

std::string Site::log()
{
    std::string text;
    for (const std::string& event : events_)
        text += (text.empty() ? "" : ", ") + event;
    events_.clear();
    return text;
}

SoundResult Site::attempt(SoundStep step) const
{
    return failing.contains(step) ? SoundResult({step, 6}) : std::nullopt;
}

SoundResult Site::open_capture()
{
    require(!capturing && !playing, "one device at a time");
    if (const auto error = attempt(SoundStep::open))
        return error;
    capturing = true;
    next_block_ = now_ + block_time;
    return std::nullopt;
}

SoundResult Site::open_output(const AudioFormat& format)
{
    require(!capturing && !playing, "one device at a time");
    if (const auto error = attempt(SoundStep::open))
        return error;
    playing = true;
    output_format_ = format;
    played.clear();
    return std::nullopt;
}

SoundResult Site::write(ByteView block)
{
    require(playing && blocks_ending_.size() < output_block_count, "an open device with a free block");
    if (const auto error = attempt(SoundStep::write))
        return error;
    if (played.empty())
        note(output_format_ == radio_format ? "replay" : std::string(block.begin(), std::ranges::find(block, 0)));
    played.insert(played.end(), block.begin(), block.end());
    const Milliseconds start = blocks_ending_.empty() ? now_ : blocks_ending_.back();
    blocks_ending_.push_back(start + Milliseconds(block.size() * 1000 / output_format_.bytes_per_second));
    return std::nullopt;
}

void Site::close_output()
{
    playing = false;
    blocks_ending_.clear();
}

bool Site::open(const std::string& name)
{
    require(!port_open, "one port at a time");
    return port_open = name == "COM1" || name == "COM2";
}

void Site::set(ChannelMask channel, bool raised)
{
    constexpr std::array names{"off", "right", "left", "both"};
    require(port_open, "an open port");
    keyed = raised ? keyed | channel : keyed & ~channel;
    // The two lines are always set together.
    if (++lines_set_ % 2 == 0 && keyed != noted_)
        note(names[noted_ = keyed]);
}

bool Site::save(const std::string& text)
{
    if (!store_fails)
        stored = text;
    return !store_fails;
}

void Site::print(const std::string& title, const Lines& lines)
{
    printed = lines;
    printed.insert(printed.begin(), title);
}

} // namespace vorezov::test
