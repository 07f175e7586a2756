#include "ip/tcp/receive.h"

#include "ip/tcp/events.h"

namespace kelo {
namespace {

uint32_t advertised_window(const ReceiveSide& rcv)
{
    return std::max(0, seq_diff(rcv.right_edge, rcv.nxt));
}

void note_urgent_data(ReceiveSide& rcv, const Segment& segment)
{
    const uint32_t mark = segment.seq + segment.urgent;
    if (segment.has(tcp_urg) && (!rcv.urgent_mark || seq_diff(mark, *rcv.urgent_mark) > 0))
        rcv.urgent_mark = mark;
}

// The most that the next read may take.
size_t readable(ReceiveSide& rcv)
{
    const uint32_t first_unread = rcv.nxt - rcv.fin_received - rcv.ring.count();
    if (rcv.urgent_mark && seq_diff(*rcv.urgent_mark, first_unread) <= 0)
        rcv.urgent_mark.reset();
    return rcv.urgent_mark ? std::min<size_t>(rcv.ring.count(), *rcv.urgent_mark - first_unread) : rcv.ring.count();
}

} // namespace

uint32_t tcp_receive_window(const tcb& connection)
{
    const ReceiveSide& rcv = connection.rcv;
    const bool opens = connection.state < TcpState::established || rcv.ring.room() >= tcp_ring_size / 4;
    return opens ? rcv.ring.room() : advertised_window(rcv);
}

bool tcp_acceptable(const ReceiveSide& rcv, const Segment& segment)
{
    const uint32_t start = segment.seq - rcv.nxt;

    // A peer that has filled the window sends its acknowledgements from just behind it.
    if (segment.length() == 0)
        return start <= rcv.ring.room();
    return start < rcv.ring.room() || start + segment.length() - 1 < rcv.ring.room();
}

void tcp_receive(tcb& connection, const Segment& segment)
{
    ReceiveSide& rcv = connection.rcv;
    if (rcv.fin_received)
        return;
    note_urgent_data(rcv, segment);
    const uint32_t expected = rcv.nxt;
    const uint32_t start = segment.seq + segment.has(tcp_syn);
    const uint32_t end = start + segment.data.size();
    rcv.nxt += segment.has(tcp_syn);
    if (segment.has(tcp_fin) && end - rcv.nxt <= rcv.ring.room())
        rcv.early_fin = end;

    if (const uint32_t known = rcv.nxt - start; known < segment.data.size()) {
        const ByteView fresh = segment.data.subspan(known, std::min(segment.data.size() - known, rcv.ring.room()));
        rcv.ring.append(fresh);
        rcv.nxt += fresh.size();
    }
    if (rcv.early_fin == rcv.nxt) {
        rcv.fin_received = true;
        ++rcv.nxt;
    }
    if (rcv.nxt == expected)
        return;
    tcp_note_progress(connection);
    connection.ack_due = true;
    tcp_schedule_output(connection);
    tcp_wakeup(connection);
}

size_t tcp_take(tcb& connection, ByteSpan destination)
{
    ReceiveSide& rcv = connection.rcv;
    const size_t count = std::min(destination.size(), readable(rcv));
    rcv.ring.peek(0, destination.first(count));
    rcv.ring.drop(count);

    // Senders hold back while there is no room for a whole segment.
    const bool reopens = advertised_window(rcv) < tcp_max_segment && tcp_receive_window(connection) >= tcp_max_segment;
    if (reopens && !rcv.fin_received) {
        connection.ack_due = true;
        tcp_schedule_output(connection);
    }
    return count;
}

} // namespace kelo
