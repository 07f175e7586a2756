#include "ip/tcp/states.h"

#include "ip/tcp/events.h"
#include "ip/tcp/receive.h"
#include "ip/tcp/syn_answers.h"
#include "ip/tcp/syn_cookie.h"
#include "ip/tcp/transmit.h"
#include "os/clock.h"

namespace kelo {
namespace {

constexpr size_t backlog = 5;

// Learns from the peer's SYN where its sequence numbers start.
void take_syn(tcb& connection, const Segment& segment)
{
    connection.snd.wnd = connection.snd.max_wnd = segment.window;
    connection.snd.wl1 = segment.seq;
    connection.snd.wl2 = connection.snd.una;
    connection.rcv.nxt = segment.seq;
    tcp_receive(connection, segment);
    connection.rcv.right_edge = connection.rcv.nxt;
}

bool acknowledges_syn(const tcb& connection, const Segment& segment)
{
    return segment.ack == connection.snd.nxt && connection.snd.in_flight() > 0;
}

void in_syn_sent(tcb& connection, Segment segment)
{
    if (segment.has(tcp_ack) && !acknowledges_syn(connection, segment))
        return answer_with_reset(segment);
    if (segment.has(tcp_rst))
        return tcp_abort(connection, tcp_reset);
    if (!segment.has(tcp_syn))
        return;

    connection.snd.mss = mss_after_options(segment.options, connection.snd.mss);
    connection.state = segment.has(tcp_ack) ? TcpState::established : TcpState::syn_received;
    if (segment.has(tcp_ack))
        tcp_acknowledged(connection, segment.ack);
    segment.flags &= ~tcp_fin;
    take_syn(connection, segment);
}

// True when the segment has established the connection.
bool completes_handshake(tcb& connection, const Segment& segment)
{
    if (!acknowledges_syn(connection, segment)) {
        if (seq_diff(segment.ack, connection.snd.nxt) > 0)
            answer_with_reset(segment);
        return false;
    }
    connection.state = TcpState::established;
    return true;
}

// Takes a reset, or a SYN that has no place in this connection.
void break_off(tcb& connection, const Segment& segment)
{
    answer_with_reset(segment);
    if (connection.state == TcpState::time_wait)
        return tcp_tcb_free(connection);
    const bool refused = connection.state == TcpState::syn_received && segment.has(tcp_rst);
    tcp_abort(connection, refused ? tcp_refused : tcp_reset);
}

// Where the two FINs have brought the connection.
TcpState next_state(const tcb& connection)
{
    const bool ours_acknowledged = !connection.snd.fin_open;
    const bool theirs_received = connection.rcv.fin_received;
    switch (connection.state) {
    case TcpState::established:
    case TcpState::close_wait:
        return theirs_received ? TcpState::close_wait : TcpState::established;
    case TcpState::last_ack:
        return ours_acknowledged ? TcpState::free : TcpState::last_ack;
    default:
        if (ours_acknowledged)
            return theirs_received ? TcpState::time_wait : TcpState::fin_wait_2;
        return theirs_received ? TcpState::closing : TcpState::fin_wait_1;
    }
}

void advance(tcb& connection)
{
    const TcpState next = next_state(connection);
    if (next == TcpState::free)
        return tcp_tcb_free(connection);
    if (next == TcpState::time_wait)
        tcp_timewait(connection);
    else if (next == TcpState::fin_wait_2 && next != connection.state)
        tcp_fin_wait_2(connection);
    connection.state = next;
}

// The states from SYNRCVD on, in which the peer's sequence numbers are known.
void in_synchronised_state(tcb& connection, const Segment& segment)
{
    // A SYN is challenged wherever it lies, and a stranger may send any number of them.
    if (!tcp_acceptable(connection.rcv, segment)) {
        if (segment.has(tcp_syn))
            tcp_send_challenge_ack(connection);
        else if (!segment.has(tcp_rst))
            tcp_send_ack(connection);
        return;
    }
    // Anywhere else in the window a reset may be a stranger's guess, and so may a SYN anywhere in it. The true peer
    // answers the acknowledgement with a reset that hits. In TIMEWAIT a SYN still ends what is left of the connection.
    if (segment.has(tcp_rst) ? segment.seq != connection.rcv.nxt
                             : segment.has(tcp_syn) && connection.state != TcpState::time_wait)
        return tcp_send_challenge_ack(connection);
    if (segment.has(tcp_rst | tcp_syn))
        return break_off(connection, segment);
    if (!segment.has(tcp_ack))
        return;
    if (connection.state == TcpState::syn_received && !completes_handshake(connection, segment))
        return;
    // An acknowledgement that the peer cannot have sent: a segment with it is a stranger's guess, even one that hit
    // the window.
    if (!connection.snd.may_acknowledge(segment.ack))
        return tcp_send_challenge_ack(connection);

    tcp_acknowledged(connection, segment.ack);
    tcp_update_window(connection, segment);
    tcp_receive(connection, segment);
    advance(connection);
}

// The SYN ACK carries what the connection needs to know of the SYN in its sequence number; see syn_cookie.h. A
// repeated SYN draws the same SYN ACK: the peer may have taken the first one, and a cookie of a later second would be
// one that it never acknowledges.
void answer_syn(const Segment& segment)
{
    if (tcp_holds_its_share(segment.from.address))
        return answer_with_reset(segment);
    if (SynAnswer* repeated = syn_answer_to(segment.to, segment.from, segment.seq))
        return syn_answer_send(*repeated);
    uint32_t mss = mss_after_options(segment.options, 0);
    mss = mss == 0 ? tcp_max_segment : std::min(mss, tcp_max_segment);
    SynAnswer answer{.local = segment.to,
                     .remote = segment.from,
                     .peer_iss = segment.seq,
                     .cookie = syn_cookie(segment.to, segment.from, segment.seq, mss)};
    syn_answer_send(answer);
    answer.first_ms = answer.sent_ms;
    syn_answer_keep(answer);
}

// A handshake that the peer has made with one of our cookies.
struct Handshake {
    uint32_t iss = 0;
    uint32_t peer_iss = 0;
    uint32_t mss = 0;
    uint32_t answered_ms = 0; // when the SYN ACK that it answered went out, as near as that is known
};

std::optional<Handshake> handshake_of(const Segment& segment)
{
    const uint32_t iss = segment.ack - 1;
    const SynAnswer* answer = syn_answer_with_cookie(segment.to, segment.from, iss);
    const uint32_t peer_iss = answer ? answer->peer_iss : segment.seq - 1;
    const int32_t beyond_start = seq_diff(segment.seq, peer_iss + 1); // within the window that the SYN ACK offered
    const bool fits = beyond_start >= 0 && beyond_start < static_cast<int32_t>(tcp_ring_size);
    const std::optional<CookieContents> cookie = syn_cookie_open(segment.to, segment.from, peer_iss, iss);
    if (!fits || !cookie)
        return std::nullopt;
    // Of an answer repeated, only the last one can be timed, the one that the peer most likely answered.
    return Handshake{iss, peer_iss, cookie->mss, answer ? answer->sent_ms : cookie->sent_ms};
}

// A connection made from the handshake, in SYNRCVD as if it had answered the SYN itself; null when no room is left
// for it.
TcpSocket connection_from_cookie(const TcpSocket& listener, const Segment& segment, const Handshake& handshake)
{
    if (tcp_holds_its_share(segment.from.address) || listener->accepted.size() >= backlog)
        return nullptr;
    const TcpSocket child = tcp_tcb_alloc(TcbClaimant::stranger);
    if (!child)
        return nullptr;
    const uint32_t iss = handshake.iss;
    const uint32_t peer_iss = handshake.peer_iss;
    child->state = TcpState::syn_received;
    child->may_give_way = true;
    child->local = segment.to;
    child->remote = segment.from;
    child->owner = listener->owner;
    child->snd.mss = handshake.mss;
    child->snd.una = child->snd.wl2 = iss;
    child->snd.nxt = segment.ack;
    child->snd.wl1 = peer_iss;
    child->rcv.nxt = peer_iss + 1;
    child->rcv.right_edge = child->rcv.nxt + tcp_ring_size;
    tcp_time_syn(*child, handshake.answered_ms);
    syn_answer_forget(child->local, child->remote);
    return child;
}

// The peer has its connection already, and there is no room for it: the repeated SYN ACK or the peer's next segment
// makes it later, where a reset would cut it. An answer that newer ones have pushed out is kept again, as if it had
// stayed all along. A peer that has only acknowledged may send nothing more, so once the SYN ACK is no longer
// repeated it is reset after all; one that sent data or a FIN sends it again.
void hold_off(const Segment& segment, const Handshake& handshake)
{
    if (SynAnswer* answer = syn_answer_with_cookie(segment.to, segment.from, handshake.iss)) {
        answer->held_off = true;
        return;
    }
    if (segment.length() > 0)
        return;
    const std::optional<uint8_t> repeats = syn_answer_repeats_by(handshake.answered_ms, msclock());
    if (!repeats)
        return answer_with_reset(segment);
    syn_answer_keep({.local = segment.to,
                     .remote = segment.from,
                     .peer_iss = handshake.peer_iss,
                     .cookie = handshake.iss,
                     .first_ms = handshake.answered_ms,
                     .sent_ms = handshake.answered_ms,
                     .repeats = *repeats,
                     .held_off = true});
}

void in_listen(const TcpSocket& listener, const Segment& segment)
{
    const uint16_t kind = segment.flags & (tcp_syn | tcp_ack | tcp_rst);
    if (kind == tcp_syn)
        return answer_syn(segment);
    const std::optional<Handshake> handshake = kind == tcp_ack ? handshake_of(segment) : std::nullopt;
    if (!handshake)
        return answer_with_reset(segment);
    const TcpSocket child = connection_from_cookie(listener, segment, *handshake);
    if (!child)
        return hold_off(segment, *handshake);
    listener->accepted.push_back(child);
    tcp_wakeup(*listener);
    in_synchronised_state(*child, segment);
}

} // namespace

void tcp_process(const Datagram& datagram)
{
    const std::optional<Segment> segment = read_segment(datagram);
    if (!segment)
        return;
    TcpSocket connection = tcp_find(segment->to, segment->from);
    if (!connection && !segment->has(tcp_rst))
        connection = tcp_find_listener(segment->to.port);

    if (!connection || connection->aborted)
        answer_with_reset(*segment);
    else if (connection->state == TcpState::listen)
        in_listen(connection, *segment);
    else if (connection->state == TcpState::syn_sent)
        in_syn_sent(*connection, *segment);
    else
        in_synchronised_state(*connection, *segment);
}

} // namespace kelo
