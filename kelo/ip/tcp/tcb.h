// The record of a TCP connection, and the table of them.
//
// Only the socket calls switch processes, and they do so between their changes, so a record needs no lock. One that has
// been freed leaves the table but stays, in the state `free`, for as long as somebody refers to it.
#pragma once

#include "ip/tcp/byte_ring.h"
#include "ip/tcp/owner.h"
#include "ip/tcp/semaphore.h"
#include "runtime/timer.h"

#include <deque>
#include <span>

namespace kelo {

// With the two headers it makes a datagram that fits a NetROM packet.
constexpr uint32_t tcp_max_segment = 196;

enum class TcpState : uint8_t {
    free,
    closed,
    listen,
    syn_sent,
    syn_received,
    established,
    fin_wait_1,
    fin_wait_2,
    close_wait,
    last_ack,
    closing,
    time_wait,
};

enum class TransmitState : uint8_t { idle, persist, xmit, rexmit };

// Each has a timer that posts it.
enum class TcpEvent : uint8_t { send, persist, retransmit, remove };

// How far sequence number `a` lies beyond `b`.
constexpr int32_t seq_diff(uint32_t a, uint32_t b)
{
    return static_cast<int32_t>(a - b);
}

struct SendSide {
    ByteRing ring;
    uint32_t una = 0; // the oldest sequence number that is not acknowledged
    uint32_t nxt = 0;
    bool syn_open = true;  // `una` is the number of our SYN
    bool fin_open = false; // a FIN follows the ring's bytes, and is not acknowledged

    // The peer's window, and the sequence and acknowledgement numbers of the segment that told it.
    uint32_t wnd = tcp_max_segment;
    uint32_t wl1 = 0;
    uint32_t wl2 = 0;
    uint32_t max_wnd = 0; // the largest window that the peer has offered

    uint32_t mss = tcp_max_segment;
    uint32_t cwnd = tcp_max_segment;
    uint32_t ssthresh = UINT16_MAX;

    // The sequence number behind everything that there is to send.
    uint32_t end() const { return una + syn_open + ring.count() + fin_open; }
    uint32_t in_flight() const { return nxt - una; }

    // The bytes from `seq` on that the peer has room for.
    uint32_t window_from(uint32_t seq) const { return std::max(0, seq_diff(wl2 + wnd, seq)); }

    // Whether the peer may have sent `ack`: not beyond what was sent, nor further below what it acknowledged than
    // the largest window that it has offered.
    bool may_acknowledge(uint32_t ack) const { return seq_diff(ack, nxt) <= 0 && seq_diff(ack, una - max_wnd) >= 0; }
};

struct ReceiveSide {
    ByteRing ring;
    uint32_t nxt = 0;
    uint32_t right_edge = 0; // of the window last advertised
    bool fin_received = false;
    std::optional<uint32_t> early_fin;   // the number of a FIN that has overtaken data
    std::optional<uint32_t> urgent_mark; // no read goes past it
};

struct RoundTrip {
    int32_t srtt = 0;   // the smoothed time in ms, times 8
    int32_t rttvar = 0; // its mean deviation, times 4
    uint32_t rto = 30'000;
    uint32_t timed_since = 0;
    uint32_t persist_ms = 0;
    int retries = 0;
};

struct tcb : std::enable_shared_from_this<tcb> {
    TcpState state = TcpState::closed;
    TransmitState transmit = TransmitState::idle;
    int error = 0;
    bool aborted = false;
    bool ack_due = false;
    bool output_posted = false;
    std::optional<uint32_t> challenged_at; // the `msclock` time of the last challenge acknowledgement

    Endpoint local;
    Endpoint remote;
    uint32_t serial = 0;        // counts the records taken, and so tells the older of two
    bool may_give_way = false;  // a stranger's, which a newcomer may displace when the table is full
    uint32_t progressed_at = 0; // the `msclock` time when the peer last sent something new or acknowledged ours
    SendSide snd;
    ReceiveSide rcv;
    RoundTrip timing;
    std::array<timer_entry, 4> timers;

    Owner owner;
    semaphore opener; // also whoever waits in a close
    semaphore writers;
    semaphore readers;

    std::deque<TcpSocket> accepted; // of a listener: established, and not yet taken

    timer_entry& timer(TcpEvent event) { return timers[static_cast<size_t>(event)]; }

    // Whether the owner may read and write.
    bool is_open() const { return state == TcpState::established || state == TcpState::close_wait; }
};

// The slots of the table; a free one is null.
std::span<const TcpSocket> tcb_table();

// Who asks for a record: a stranger's newcomer, or the node itself (a connection or listener it opens, for itself or
// for a user).
enum class TcbClaimant { stranger, node };

// A closed record with a new initial sequence number. When the table is full the connection with the least claim
// gives way: one in TIMEWAIT, or else the oldest one that the node has closed, or else, of those that may give way and
// have gone 30 s without progress or belong to an address holding three or more that may, the one that has gone
// longest; of those alike in that, one of the remote address that holds the most, and of its, the oldest. The node's
// own claim passes over the 30 s and the three: any that may give way will do. All but the one in TIMEWAIT are reset.
// So strangers push out only strangers, a connection that moves data now and then never goes to a stranger unless
// its address crowds the table, and an address with few connections gets in once a stranger's connection has fallen
// silent or a few addresses hold many. Without any of these the result is null.
TcpSocket tcp_tcb_alloc(TcbClaimant claimant);

// The peer has sent something new, or acknowledged something of ours.
void tcp_note_progress(tcb& connection);

// Ends a record, and with a listener the connections that it has not handed out. The caller must hold a TcpSocket
// for it.
void tcp_tcb_free(tcb& connection);

// The connection between the two ends, or null.
TcpSocket tcp_find(const Endpoint& local, const Endpoint& remote);

// The last listener on a port, or null.
TcpSocket tcp_find_listener(uint16_t port);

// Whether connections with this remote address hold a quarter of the table already. Only synchronised ones that the
// node has not closed count; the others give way first when the table is full.
bool tcp_holds_its_share(ip_addr remote);

// The next port from 1 to 1023 that no record uses.
uint16_t tcp_ephemeral_port();

// Lets the owner, and whoever waits in a socket call, look at the connection again.
void tcp_wakeup(tcb& connection);

// Ends a connection with an error for its owner. Unless the owner has yet to close it, it is deleted.
void tcp_abort(tcb& connection, int error);

// Stops all output and starts the two minutes after which the connection is deleted.
void tcp_timewait(tcb& connection);

// Our FIN is acknowledged and the peer's has yet to come. Without an owner, who would still read what comes, the
// connection is deleted after a minute, so that a peer that never closes holds no record for long.
void tcp_fin_wait_2(tcb& connection);

// Ends a connection at once with a reset that tells the peer.
void tcp_abort_with_reset(tcb& connection);

// Forgets every connection, whose timers stop, and numbers the local ports from the start again.
void tcp_tcb_reset();

} // namespace kelo
