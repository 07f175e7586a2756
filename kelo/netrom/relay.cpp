#include "netrom/relay.h"

#include "ax25/indication.h"
#include "ax25/link_table.h"
#include "command/node_config.h"
#include "os/clock.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "session/ax25_endpoint.h"
#include "session/handle_pool.h"
#include "session/outgoing.h"
#include "session/session_commands.h"
#include "session/session_io.h"
#include "session/text_file.h"

#include <algorithm>
#include <array>
#include <optional>

namespace kelo {
namespace {

constexpr size_t max_connect_words = 10;
constexpr uint32_t connect_message_wait_ms = 500;

// Tells the user's side what the target has indicated. After an end, the target's handle is no longer ours.
using TargetNews = void (*)(user_session& session, const IndicationRecord& news);

// How often a relay looks whether a target has made room for what a departed user left.
constexpr uint32_t room_check_ms = 1000;

// What a user whose connection has ended has left for the target.
struct Leftovers {
    uint32_t user_gone = msclock();
    uint32_t last_taken = user_gone; // when the target's peer was last seen to take something
    unsigned held = 0;               // what the target's layer held at our last look, in a wait for room under way
    bool dropped = false;            // the target stayed busy or took nothing, and the rest was not waited for
};

// Moves information for as long as `to` takes it. Returns the indication that stopped it, or information that came
// while `to` was not connected.
OwnedBuffer relay_pass(l7_handle& from, l7_handle& to)
{
    while (l7_cansend(to)) {
        OwnedBuffer entry(l7_recv(from));
        if (!entry || entry->is_indication() || l7_status(to).state < l7_state_connected)
            return entry;
        entry->length = entry->received_info().size();
        if (l7_send(to, entry.get()))
            entry.release();
        else
            netlog("L7 send error");
    }
    return nullptr;
}

// The peer has said it is busy. A NetROM circuit whose peer chokes it shows the same codes.
bool peer_is_busy(const l7_stat& status)
{
    constexpr auto code = [](LinkState state) { return static_cast<uint32_t>(state) - 1; };
    constexpr std::array busy_states{LinkState::remote_busy,           LinkState::both_busy,
                                     LinkState::waiting_remote_busy,   LinkState::waiting_both_busy,
                                     LinkState::rejecting_remote_busy, LinkState::rejecting_both_busy};
    return std::ranges::any_of(busy_states, [&](LinkState state) { return status.state == code(state); });
}

// A full layer holds less, or takes another frame, only once the peer has taken something.
void note_what_is_held(Leftovers& left, const l7_stat& status)
{
    const unsigned held = status.queued + status.unacked;
    if (held < left.held)
        left.last_taken = msclock();
    left.held = held;
}

// Waits until the target's layer takes the frame, unless the target is still busy three busy delays after the user
// went, or has taken nothing for three busy delays since then or since it last took something: nobody waits for it
// then. False when the frame was not taken.
bool hand_on(l7_handle& target, buffer* frame, Leftovers& left)
{
    while (!left.dropped && !l7_send(target, frame)) {
        const l7_stat status = l7_status(target);
        if (proc_ending() || status.state < l7_state_connected)
            return false;
        note_what_is_held(left, status);
        const uint32_t patience = node_config.transport.busy_patience();
        const uint32_t now = msclock();
        left.dropped = (peer_is_busy(status) && clock_reached(now, left.user_gone + patience)) ||
                       clock_reached(now, left.last_taken + patience);
        if (!left.dropped)
            proc_wait_ms(room_check_ms);
    }
    if (left.dropped)
        return false;
    // The room that took the frame was made by the peer, and the next wait has no look behind it yet.
    left.last_taken = msclock();
    left.held = 0;
    return true;
}

// Once the user's connection has ended, nobody waits for the target any more, and its layer is to learn so at once,
// not only after a slow or busy peer has made room for the rest of what the user sent, frame by frame: all of it is
// handed on at once, and only what the layer has no room for waits. Returns what `relay_pass` does.
OwnedBuffer hand_on_what_is_left(l7_handle& user, l7_handle& target, Leftovers& left)
{
    for (;;) {
        OwnedBuffer entry(l7_recv(user));
        if (!entry || entry->is_indication() || l7_status(target).state < l7_state_connected)
            return entry;
        entry->length = entry->received_info().size();
        if (hand_on(target, entry.get(), left))
            entry.release();
        else
            netlog("L7 send error");
    }
}

// A user who types before the target has answered gives up.
bool user_gives_up(const buffer& entry)
{
    if (indication_of(entry) == Indication::reset_by_remote) {
        const ax25_path path = indication_read(entry).path;
        netlog("Link reset from %a to %a", path.dest, path.source);
    }
    return !entry.is_indication() || l7_is_end(entry);
}

void relay(user_session& session, l7_handle& target, TargetNews tell_user)
{
    user_sendbuf(session);
    std::optional<Leftovers> left;
    while (session.connected()) {
        if (!left && l7_status(*session.handle).state < l7_state_connected)
            left.emplace();
        const OwnedBuffer from_user =
            left ? hand_on_what_is_left(*session.handle, target, *left) : relay_pass(*session.handle, target);
        if (from_user && user_gives_up(*from_user))
            break;
        const OwnedBuffer from_target = relay_pass(target, *session.handle);
        if (from_target && from_target->is_indication()) {
            tell_user(session, indication_read(*from_target));
            if (l7_is_end(*from_target))
                return;
        }
        if (!from_user && !from_target)
            proc_await();
    }
    // A target that stayed busy is not waited for by its layer either: a second request does not wait for the queue.
    if (left && left->dropped)
        l7_disc(target);
    l7_close(target);
}

bool leads_back_out(const user_session& session, int port)
{
    return port == l7_port(session.handle) && port != 0 && port != l2_unproto().default_port;
}

void tell_node_user(user_session& session, const IndicationRecord& news)
{
    const ax25_addr& station = news.path.dest;
    if (news.code == Indication::connected) {
        if (leads_back_out(session, news.port))
            txt_send("LOOP.TXT");
        user_printf("*** connected to %a\r", station);
        user_sendbuf(session);
    } else if (news.code == Indication::busy) {
        user_printf("*** busy from %a\r", station);
    } else if (news.code == Indication::link_failure) {
        user_printf("*** link failure with %a\r", station);
    } else if (news.code == Indication::frame_reject_received) {
        user_printf("*** frame reject from %a\r", station);
    }
}

void tell_passing_station(user_session& session, const IndicationRecord& news)
{
    if (news.code == Indication::connected)
        l7_accept(session.handle);
    else if (news.code == Indication::busy)
        l7_refuse(session.handle);
    else if (news.code == Indication::link_failure)
        user_printf("*** %a: link failure with %a\n", l7_mycall(session.handle), news.first_hop);
    else if (news.code == Indication::frame_reject_received)
        user_printf("*** %a: frame reject from %a\n", l7_mycall(session.handle), news.first_hop);
}

// The station that was called and the digipeaters that lie beyond the node, from the path of our answers.
std::string onward_path_text(const ax25_path& answers)
{
    std::string text(ax25_ntoa(answers.source));
    const ax25_addr& node = digi_heardfrom(answers);
    if (&node == &answers.source)
        return text;
    for (const ax25_addr* digi = &node; digi != answers.digi.data();)
        text += formatted(" %a", *--digi);
    return text;
}

} // namespace

void connect_relay(user_session& session, l7_handle* target)
{
    relay(session, *target, tell_node_user);
}

void connect_cmd(std::string_view arguments)
{
    user_session* session = proc_session();
    if (!session || !session->connected())
        return;
    l7_handle* target = l7_open(nullptr, session->proc, l7_peer(session->handle), l7_mycall(session->handle),
                                argwords(arguments, max_connect_words), l7_digis(session->handle));
    if (!target) {
        user_printf("*** can't route\r");
        return;
    }
    if (target->type() == Layer::ax25)
        user_printf("link setup (%d)...\r", l7_port(target));
    else if (target->type() == Layer::netrom)
        user_printf("Interlink setup...\r");
    connect_relay(*session, target);
    user_printf("\r*** reconnected to %a\r", l7_mycall(session->handle));
}

void cmd_connect_and_quit(std::string_view arguments)
{
    connect_cmd(arguments);
    cmd_quit({});
}

void connect_via(user_session& session)
{
    OwnedBuffer first(l7_recvwait(session.handle, connect_message_wait_ms));
    if (!first || indication_of(*first) != Indication::connected) {
        netlog("!HTH: No 'Connected to' Message");
        return;
    }
    const ax25_path path = indication_read(*first).path;
    first.reset();

    const std::string onward = onward_path_text(path);
    if (l7_handle* target = l7_open(&ax25_methods, proc_current(), path.dest, l2_mycall(),
                                    argwords(onward, ax25_max_digis), l7_digis(session.handle)))
        relay(session, *target, tell_passing_station);
}

} // namespace kelo
