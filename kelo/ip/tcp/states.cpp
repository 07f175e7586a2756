#include "ip/tcp/states.h"

#include "ip/tcp/receive.h"
#include "ip/tcp/transmit.h"

#include <utility>

namespace kelo {
namespace {

constexpr size_t backlog = 5;

// Learns from the peer's SYN where its sequence numbers start.
void take_syn(tcb& connection, const Segment& segment)
{
    connection.snd.wnd = segment.window;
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

void in_listen(const TcpSocket& listener, const Segment& segment)
{
    if (segment.has(tcp_rst | tcp_ack) || tcp_holds_its_share(segment.from.address))
        return answer_with_reset(segment);
    const TcpSocket child = tcp_tcb_alloc();
    if (!child)
        return;
    child->state = TcpState::syn_received;
    child->local = segment.to;
    child->remote = segment.from;
    child->owner = listener->owner;
    child->parent = listener;
    if (const uint32_t mss = mss_after_options(segment.options, 0); mss != 0)
        child->snd.mss = std::min(mss, tcp_max_segment);
    take_syn(*child, segment);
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

// False when the listener has gone or has no room.
bool hand_to_listener(tcb& connection)
{
    const TcpSocket listener = std::exchange(connection.parent, nullptr);
    if (listener->state != TcpState::listen || listener->accepted.size() >= backlog)
        return false;
    listener->accepted.push_back(connection.shared_from_this());
    tcp_wakeup(*listener);
    return true;
}

// True when the segment has established the connection.
bool completes_handshake(tcb& connection, const Segment& segment)
{
    if (!acknowledges_syn(connection, segment)) {
        if (seq_diff(segment.ack, connection.snd.nxt) > 0)
            answer_with_reset(segment);
        return false;
    }
    if (connection.parent && !hand_to_listener(connection)) {
        answer_with_reset(segment);
        tcp_tcb_free(connection);
        return false;
    }
    connection.state = TcpState::established;
    return true;
}

// Takes a reset, or a SYN that has no place in this connection.
void break_off(tcb& connection, const Segment& segment)
{
    answer_with_reset(segment);
    if (connection.parent || connection.state == TcpState::time_wait)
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
    if (next == TcpState::time_wait || (next == TcpState::fin_wait_2 && next != connection.state))
        tcp_timewait(connection);
    connection.state = next;
}

// The states from SYNRCVD on, in which the peer's sequence numbers are known.
void in_synchronised_state(tcb& connection, const Segment& segment)
{
    if (!tcp_acceptable(connection.rcv, segment)) {
        if (!segment.has(tcp_rst))
            tcp_send_ack(connection);
        return;
    }
    // Anywhere else in the window a reset may be a stranger's guess, and so may a SYN anywhere in it. The true peer
    // answers the acknowledgement with a reset that hits. In TIMEWAIT a SYN still ends what is left of the connection.
    if (segment.has(tcp_rst) ? segment.seq != connection.rcv.nxt
                             : segment.has(tcp_syn) && connection.state != TcpState::time_wait)
        return tcp_send_ack(connection);
    if (segment.has(tcp_rst | tcp_syn))
        return break_off(connection, segment);
    if (!segment.has(tcp_ack))
        return;
    if (connection.state == TcpState::syn_received && !completes_handshake(connection, segment))
        return;
    if (seq_diff(segment.ack, connection.snd.nxt) > 0)
        return tcp_send_ack(connection);

    tcp_acknowledged(connection, segment.ack);
    tcp_update_window(connection, segment);
    tcp_receive(connection, segment);
    advance(connection);
}

} // namespace

void tcp_process(const Datagram& datagram)
{
    const std::optional<Segment> segment = read_segment(datagram);
    if (!segment)
        return;
    TcpSocket connection = tcp_find(segment->to, segment->from);
    if (!connection && segment->has(tcp_syn))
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
