// The terminal's channels and the state of its line. Channel 0 is the monitor and unproto channel; each of the others
// holds one connection.
#pragma once

#include "runtime/callsign.h"
#include "session/connection.h"

#include <vector>

namespace kelo {

struct term_channel {
    l7_handle handle;
    ax25_addr mycall;
    uint8_t number = 0;
    bufqueue held;             // what connections that have ended left for the operator, each one's end notice last
    bool for_a_caller = false; // its connection, or the last one, came in; what those leave is bounded by `held`'s room

    bool connected() const { return !handle.is_free(); }
};

enum class HostMode : uint8_t {
    off,        // the terminal dialogue
    polled,     // a host program asks
    announcing, // as `polled`, but the node also says which channel is worth asking
};

struct TerminalState {
    std::vector<term_channel> channels;
    pcb* process = nullptr;
    size_t current = 1;
    HostMode hostmode = HostMode::off;
    bool running = false;
    bool off = false; // set by `term 0`
};

inline TerminalState term_state;

// Forgets the channels and the process that served them.
void term_state_reset();

inline bool in_host_mode()
{
    return term_state.hostmode != HostMode::off;
}

// Makes `count` channels, at least two, for the calling process, and binds channel 0 to the unproto link.
void term_channels_init(size_t count);

// The status of the channel's connection, all zero without one; what an ended connection left counts as waiting.
l7_stat channel_status(term_channel& channel);

// Whether frames or indications wait on the channel.
bool channel_has_input(term_channel& channel);

// The next frame or indication of the channel, the held ones first; null when nothing waits.
buffer* channel_recv(term_channel& channel);

// Sends up to 256 bytes as one frame. False when buffers are short or the connection refuses it. Without a connection
// the text is dropped and counts as sent.
bool channel_send(term_channel& channel, std::string_view text);

// Sleeps until something may have come: a typed byte (after con_peek), a monitored frame, or input on any channel.
void term_idle();

// Whether connects to the terminal are allowed and one of its channels has this call.
bool is_termcall(const ax25_addr& call);

// The handle of the first channel that has this call, no connection and room for all that a caller may leave, for an
// incoming connection; without one, of those that have room for his notices the one that holds least; or null. A
// connection that has ended no longer holds its channel, however long its notice waits for the operator; but a channel
// keeps what ended connections left only up to its room, and one that is full takes no caller until it is read.
l7_handle* term_find_channel(const ax25_addr& call);

} // namespace kelo
