#include "terminal/channels.h"

#include "ax25/link_table.h"
#include "ax25/tnc_config.h"
#include "command/node_config.h"
#include "runtime/process.h"
#include "session/ax25_endpoint.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr unsigned typed_text_reserve = 10;

bool answers_to(const term_channel& channel, const ax25_addr& call)
{
    return channel.number != 0 && ax25_cmp(channel.mycall, call);
}

// What connections that have ended may leave on a channel for the operator, in buffers. A caller whom nobody reads
// fills it no further than layer 2 lets him (it takes no more than 16 entries into a link's queue), so one caller's
// leftovers fit whole; callers who hang up one after another cannot drain the pool through a channel nobody reads.
constexpr unsigned held_room = 20;

// A channel takes a caller only while the notices of his connect and of its end would still find room there.
constexpr unsigned notices_of_a_connection = 2;

bool has_room_for_a_caller(const term_channel& channel)
{
    return channel.held.count + notices_of_a_connection <= held_room;
}

// What layer 2 takes into a link's queue while nobody reads it, and so the most that one caller can leave with his
// notices.
constexpr unsigned frames_taken_unread = 16;
constexpr unsigned most_a_caller_leaves = notices_of_a_connection + frames_taken_unread;

bool has_room_for_all_a_caller_leaves(const term_channel& channel)
{
    return channel.held.count + most_a_caller_leaves <= held_room;
}

// Keeps of what an ended connection left as much as the channel's room takes: its end notice always, the first entry
// (the notice of its connect, unless the operator has seen that already) and then its last frames.
void hold_leftovers(term_channel& channel, bufqueue& left)
{
    const unsigned room = held_room - std::min(held_room, channel.held.count);
    buffer* first = room >= notices_of_a_connection && left.count >= notices_of_a_connection ? qread(left) : nullptr;
    const unsigned room_for_the_rest = std::max(1U, first ? room - 1 : room);
    while (left.count > room_for_the_rest)
        freebuf(qread(left));
    if (first)
        qwrite(channel.held, first);
    while (buffer* kept = qread(left))
        qwrite(channel.held, kept);
}

// Takes what an ended connection left on the channel, its end notice last, into the channel's own keeping, which frees
// the handle and with it the link for the next caller.
void release_ended(term_channel& channel)
{
    if (channel.number == 0 || !channel.connected() || l7_status(channel.handle).state != l7_state_disconnected)
        return;
    bufqueue left;
    bool ended = false;
    while (!ended) {
        buffer* received = l7_recv(channel.handle);
        if (!received)
            break;
        ended = l7_is_end(*received);
        qwrite(left, received);
    }
    // Without its end notice yet the connection still holds the channel, so no other caller can add to what it left.
    // The operator's own connections keep all: only he can make more of them.
    if (ended && channel.for_a_caller)
        hold_leftovers(channel, left);
    else
        while (buffer* kept = qread(left))
            qwrite(channel.held, kept);
}

} // namespace

void term_channels_init(size_t count)
{
    term_state.process = proc_current();
    term_state.current = 1;
    for (term_channel& channel : term_state.channels)
        qclear(channel.held);
    term_state.channels.clear();
    for (size_t number = 0; number < count; ++number)
        term_state.channels.push_back({{}, node_config.terminal_call, static_cast<uint8_t>(number)});
    term_state.channels[0].handle = {&ax25_methods, &l2_unproto()};
}

l7_stat channel_status(term_channel& channel)
{
    l7_stat status = channel.connected() ? l7_status(channel.handle) : l7_stat{};
    status.rxwaiting += channel.held.count;
    return status;
}

bool channel_has_input(term_channel& channel)
{
    return channel_status(channel).rxwaiting > 0;
}

buffer* channel_recv(term_channel& channel)
{
    buffer* held = qread(channel.held);
    return held ? held : l7_recv(channel.handle);
}

bool channel_send(term_channel& channel, std::string_view text)
{
    return l7_send_text(channel.handle, text, typed_text_reserve) == TextSent::yes;
}

void term_idle()
{
    // An incoming connection is handed over without an owner.
    for (term_channel& channel : term_state.channels) {
        release_ended(channel);
        if (channel.connected() && !l7_owner(channel.handle))
            l7_setowner(channel.handle, term_state.process);
    }
    proc_await();
}

bool is_termcall(const ax25_addr& call)
{
    const auto has_call = [&](const term_channel& channel) { return answers_to(channel, call); };
    return tnc_options.termcon && std::ranges::any_of(term_state.channels, has_call);
}

l7_handle* term_find_channel(const ax25_addr& call)
{
    // A caller goes first where whatever he leaves fits whole; only when no channel has that room is he put behind what
    // others left, where he may lose lines to it, and then where the least is held.
    term_channel* chosen = nullptr;
    for (term_channel& channel : term_state.channels) {
        release_ended(channel);
        if (!answers_to(channel, call) || channel.connected() || !has_room_for_a_caller(channel))
            continue;
        if (has_room_for_all_a_caller_leaves(channel)) {
            chosen = &channel;
            break;
        }
        if (!chosen || channel.held.count < chosen->held.count)
            chosen = &channel;
    }
    if (!chosen)
        return nullptr;
    chosen->for_a_caller = true;
    proc_trigger(term_state.process);
    return &chosen->handle;
}

void term_state_reset()
{
    term_state = {};
}

} // namespace kelo
