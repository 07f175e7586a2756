#include "ip/tcp/transmit.h"

#include "ip/tcp/events.h"
#include "ip/tcp/receive.h"
#include "os/clock.h"

#include <cstdlib>

namespace kelo {
namespace {

constexpr int max_retries = 8;
constexpr uint32_t min_timeout_ms = 1000;
constexpr uint32_t max_timeout_ms = 60'000;
constexpr uint32_t challenge_interval_ms = 500;

bool emit(tcb& connection, uint32_t seq, uint16_t flags, ByteView data = {})
{
    tcp_header header{.seq = seq, .ack = connection.rcv.nxt, .flags = flags};
    if (connection.state != TcpState::syn_sent)
        header.flags |= tcp_ack;
    if (flags & tcp_syn)
        header.options = mss_option(tcp_max_segment);
    header.window = tcp_receive_window(connection);
    if (!send_segment(connection.local, connection.remote, header, data))
        return false;
    connection.rcv.right_edge = header.ack + header.window;
    connection.ack_due = false;
    return true;
}

// Sends the segment that begins at `seq`. False when the window lets nothing through there, or buffers are short.
bool tcp_output(tcb& connection, uint32_t seq)
{
    SendSide& snd = connection.snd;
    const uint32_t offset = seq - snd.una;
    const bool syn = snd.syn_open;
    const uint32_t unsent = syn ? 0 : snd.ring.count() - offset;
    const uint32_t size = std::min({unsent, snd.window_from(seq), snd.mss});
    const bool fin = snd.fin_open && size == unsent;
    if (size == 0 && !syn && !fin)
        return false;

    std::array<uint8_t, tcp_max_segment> area;
    const ByteSpan data = ByteSpan(area).first(size);
    snd.ring.peek(offset, data);
    if (!emit(connection, seq, (syn ? tcp_syn : 0) | (fin ? tcp_fin : 0) | (size > 0 ? tcp_psh : 0), data))
        return false;
    const uint32_t behind = seq + size + syn + fin;
    if (seq_diff(behind, snd.nxt) > 0)
        snd.nxt = behind;
    return true;
}

void start_retransmission_timer(tcb& connection, uint32_t ms)
{
    connection.timing.timed_since = msclock();
    timer_start(connection.timer(TcpEvent::retransmit), ms);
}

bool waits_for_window(const SendSide& snd)
{
    return !snd.ring.empty() && snd.window_from(snd.una) == 0;
}

// A sequence number that the peer has seen before makes it answer, and so repeat a window update that was lost.
void probe(tcb& connection, uint32_t next_in_ms)
{
    emit(connection, connection.snd.una - 1, 0);
    connection.timing.persist_ms = next_in_ms;
    timer_start(connection.timer(TcpEvent::persist), next_in_ms);
}

// A peer may keep its window closed for as long as it answers the probes.
void probe_again(tcb& connection)
{
    if (++connection.timing.retries >= max_retries)
        return tcp_abort(connection, tcp_timed_out);
    probe(connection, std::min(2 * connection.timing.persist_ms, max_timeout_ms));
}

void start_persisting(tcb& connection)
{
    if (connection.ack_due)
        tcp_send_ack(connection);
    connection.transmit = TransmitState::persist;
    connection.timing.retries = 0;
    timer_stop(connection.timer(TcpEvent::retransmit));
    probe(connection, connection.timing.rto);
}

// The timer also runs for what could not be sent for lack of buffers.
void send_new_segments(tcb& connection)
{
    const SendSide& snd = connection.snd;
    if (snd.una == snd.end())
        return;
    if (waits_for_window(snd))
        return start_persisting(connection);

    connection.transmit = TransmitState::xmit;
    while (snd.nxt != snd.end() && snd.in_flight() < snd.cwnd)
        if (!tcp_output(connection, snd.nxt))
            break;
    if (!connection.timer(TcpEvent::retransmit).queued)
        start_retransmission_timer(connection, connection.timing.rto);
}

void retransmit(tcb& connection)
{
    SendSide& snd = connection.snd;
    RoundTrip& timing = connection.timing;
    if (waits_for_window(snd))
        return start_persisting(connection);
    if (++timing.retries >= max_retries)
        return tcp_abort(connection, tcp_timed_out);

    tcp_output(connection, snd.una);
    start_retransmission_timer(connection, std::min(timing.rto << timing.retries, max_timeout_ms));
    const uint32_t window = connection.transmit == TransmitState::rexmit ? snd.ssthresh : snd.cwnd;
    snd.ssthresh = std::max(std::min(snd.wnd, window) / 2, snd.mss);
    snd.cwnd = snd.mss;
    connection.transmit = TransmitState::rexmit;
}

void measure_round_trip(RoundTrip& timing)
{
    const auto sample = static_cast<int32_t>(msclock() - timing.timed_since);
    if (timing.srtt == 0) {
        timing.srtt = 8 * sample;
        timing.rttvar -= timing.rttvar / 4;
    } else {
        const int32_t error = sample - timing.srtt / 8;
        timing.srtt += error;
        timing.rttvar += std::abs(error) - timing.rttvar / 4;
    }
    timing.rto = std::max<uint32_t>((timing.srtt / 4 + timing.rttvar) / 2, min_timeout_ms);
}

void open_congestion_window(SendSide& snd)
{
    snd.cwnd += snd.cwnd < snd.ssthresh ? snd.mss : snd.mss * snd.mss / snd.cwnd;
}

void forget_acknowledged(SendSide& snd, uint32_t ack)
{
    const bool fin_acknowledged = snd.fin_open && ack == snd.end();
    snd.ring.drop(ack - snd.una - snd.syn_open - fin_acknowledged);
    snd.una = ack;
    snd.syn_open = false;
    if (fin_acknowledged)
        snd.fin_open = false;
}

void stop_persisting(tcb& connection)
{
    if (connection.transmit != TransmitState::persist)
        return;
    timer_stop(connection.timer(TcpEvent::persist));
    connection.transmit = TransmitState::xmit;
}

} // namespace

void tcp_transmit(tcb& connection, TcpEvent event)
{
    // A timer that has been started again since it posted its event is no longer due.
    const bool due = !connection.timer(event).queued;
    const TransmitState state = connection.transmit;
    if (event == TcpEvent::send && (state == TransmitState::idle || state == TransmitState::xmit))
        send_new_segments(connection);
    else if (event == TcpEvent::persist && due && state == TransmitState::persist)
        probe_again(connection);
    else if (event == TcpEvent::retransmit && due && (state == TransmitState::xmit || state == TransmitState::rexmit))
        retransmit(connection);

    if (connection.ack_due && !connection.aborted)
        tcp_send_ack(connection);
}

void tcp_send_ack(tcb& connection)
{
    emit(connection, connection.snd.nxt, 0);
}

// The limit is the connection's own. One shared by the node would let a stranger count, on connections of his own,
// the challenges that his guesses into somebody else's connection have drawn, and so find its numbers.
void tcp_send_challenge_ack(tcb& connection)
{
    const uint32_t now = msclock();
    if (connection.challenged_at && now - *connection.challenged_at < challenge_interval_ms)
        return;
    connection.challenged_at = now;
    tcp_send_ack(connection);
}

void tcp_time_syn(tcb& connection, uint32_t sent_ms)
{
    start_retransmission_timer(connection, connection.timing.rto);
    connection.timing.timed_since = sent_ms;
}

void tcp_acknowledged(tcb& connection, uint32_t ack)
{
    SendSide& snd = connection.snd;
    if (seq_diff(ack, snd.una) <= 0)
        return;
    if (timer_stop(connection.timer(TcpEvent::retransmit)) && connection.transmit != TransmitState::rexmit)
        measure_round_trip(connection.timing);
    open_congestion_window(snd);
    forget_acknowledged(snd, ack);
    tcp_note_progress(connection);
    tcp_wakeup(connection);

    stop_persisting(connection);
    connection.timing.retries = 0;
    connection.transmit = snd.una == snd.end() ? TransmitState::idle : TransmitState::xmit;
    if (connection.transmit == TransmitState::idle)
        return;
    start_retransmission_timer(connection, connection.timing.rto);
    tcp_schedule_output(connection);
}

void tcp_update_window(tcb& connection, const Segment& segment)
{
    SendSide& snd = connection.snd;
    if (seq_diff(segment.ack, snd.una) < 0 || (seq_diff(segment.seq, snd.wl1) < 0 && segment.ack == snd.wl2))
        return;
    if (connection.transmit == TransmitState::persist)
        connection.timing.retries = 0;
    const uint32_t before = snd.window_from(snd.una);
    snd.wnd = segment.window;
    snd.max_wnd = std::max(snd.max_wnd, snd.wnd);
    snd.wl1 = segment.seq;
    snd.wl2 = segment.ack;
    if (snd.wnd <= before || snd.ring.empty())
        return;
    stop_persisting(connection);
    tcp_schedule_output(connection);
}

} // namespace kelo
