// One AX.25 connection: its state, its queues and its timers.
#pragma once

#include "runtime/buffer.h"
#include "runtime/callsign.h"
#include "runtime/lock.h"
#include "runtime/timer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace kelo {

// The numbers are the operator's: a status code is the state less one.
enum class LinkState : uint8_t {
    disconnected = 1,
    setup,         // SABM sent
    frame_reject,  // FRMR sent; a DISC follows at once
    disconnecting, // DISC sent
    connected,
    rejecting, // a frame came out of sequence
    waiting,   // a poll is unanswered
    own_busy,
    remote_busy,
    both_busy,
    waiting_own_busy,
    waiting_remote_busy,
    waiting_both_busy,
    rejecting_own_busy,
    rejecting_remote_busy,
    rejecting_both_busy,
    offered, // SABM received; the owner has yet to accept or refuse it
};

// The three letters that the listings show.
std::string_view l2_state_name(LinkState state);

// The twelve states of information transfer are the combinations of three independent conditions.
struct Conditions {
    enum class Recovery { none, rejecting, waiting };

    Recovery recovery = Recovery::none;
    bool own_busy = false;
    bool remote_busy = false;

    bool operator==(const Conditions&) const = default;
};

// What layer 2 tells a link's owner; it is the kind of the buffer that carries the news.
enum class Indication : uint8_t {
    none = first_indication_kind,
    busy,
    connected,
    disconnected,
    reset_by_remote,
    reset_by_us,
    link_failure,
    connect_request,
    frame_reject_received,
    frame_reject_sent,
    timeout = '9', // made by the session layer
};

// The counters of one connection, of layer 2 or layer 4. Bytes are those of the information alone.
struct link_stats {
    uint32_t bytes_sent = 0; // for the first time
    uint32_t bytes_resent = 0;
    uint32_t bytes_accepted = 0;
    uint32_t bytes_discarded = 0; // received again or out of sequence
    uint32_t frames_sent = 0;
    uint32_t t1_expiries = 0;
    uint32_t connect_time = 0; // time of day; 0 without a connection
};

constexpr unsigned sequence_modulus = 8;
constexpr uint8_t max_window = sequence_modulus - 1;

// The frames that the owner has queued, kept until they are acknowledged. A frame's N(S) is its index modulo 8.
struct SendRing {
    static constexpr unsigned slots = 64;
    static constexpr unsigned capacity = slots - 1;

    // The kinds of the buffers in it.
    static constexpr uint8_t sent_kind = 44;
    static constexpr uint8_t unsent_kind = 45;

    std::array<buffer*, slots> frames{};
    uint8_t write = 0; // the next free slot
    uint8_t acked = 0; // the oldest unacknowledged frame
    uint8_t next = 0;  // the next frame to send

    unsigned count() const { return (write + slots - acked) % slots; }
    unsigned outstanding() const { return (next + slots - acked) % slots; }
    bool empty() const { return write == acked; }

    // The frame `offset` places behind the oldest.
    buffer* at(unsigned offset) const { return frames[(acked + offset) % slots]; }

    // Has everything unacknowledged sent again.
    void rewind() { next = acked; }

    void push(buffer* frame);
    buffer* pop();
};

// I frames that came ahead of their turn, held until the gap before them is filled.
struct Resequencer {
    bufqueue held;
    uint8_t expected = 0; // the N(S) that continues the held run
    bool holding = true;  // off from an acknowledgement until the sequence numbers have come round
    uint8_t ack_mark = 0; // V(R) - 1 at that acknowledgement

    // The checksum of the frame last accepted under each N(S). Three bits cannot tell a repeat from an early frame.
    std::array<uint16_t, sequence_modulus> accepted{};
};

// A segmented datagram that is coming in.
struct Reassembly {
    buffer* head = nullptr;
    buffer* tail = nullptr;
    uint8_t segments_due = 0;
};

// A link's part in DAMA: none, following the remote master, or the number of one of our rounds plus one.
constexpr uint8_t dama_none = 0;
constexpr uint8_t dama_slave = 1;

constexpr uint8_t default_retries = 10;
constexpr uint32_t default_t3 = 180000;

struct l2link {
    LinkState state = LinkState::disconnected;
    bytelock lock;
    pcb* owner = nullptr; // triggered when something is queued for it or the send ring has room again
    ax25_path path;       // as our frames carry it
    uint8_t port = 1;
    uint8_t default_port = 1; // of the unproto link: where a connect goes that names no port
    uint8_t dama = dama_none;
    uint8_t disconnect_pending = 0;   // counts the owner's requests
    uint32_t disconnect_asked_at = 0; // when the first of them came
    uint32_t acknowledged_at = 0;     // when the remote station last took a frame, or that first request if later

    SendRing send_ring;
    bufqueue rx_queue; // information frames and indications for the owner
    Resequencer resequencer;
    Reassembly reassembly;
    Indication owed = Indication::none; // found no buffer yet

    uint8_t vr = 0;
    uint8_t last_nr_sent = 0;
    uint8_t last_control = 0; // of the last frame received
    uint8_t last_row = 0;
    uint8_t reject_reason = 0; // of the last FRMR sent

    uint8_t retries = 0;
    uint8_t n2 = default_retries;
    uint8_t window = max_window;

    timer_entry t1; // retry
    timer_entry t2; // delayed acknowledgement
    timer_entry t3; // check of an idle link
    uint32_t t1_ms = 4000;
    uint32_t t2_ms = 1000;
    uint32_t t3_ms = default_t3;

    uint32_t tx_baud = 1200;
    uint32_t rx_baud = 1200;
    uint16_t tx_frame_ms = 0;
    uint16_t rx_frame_ms = 0;
    bool duplex = false;

    uint32_t burst_time = 0;  // when I frames were last sent
    int32_t srtt = 0;         // scaled by 8; 0 before the first sample
    int32_t rtt_variance = 0; // scaled by 4
    link_stats stats;

    bool data_event_posted = false;
    bool ready_event_posted = false;

    // S frames and FRMR go to the driver from here: a path, the control byte and three bytes of information.
    std::array<uint8_t, ax25_max_path_size + 4> control_frame{};

    ax25_addr& remote() { return path.dest; }
    const ax25_addr& remote() const { return path.dest; }
    ax25_addr& local() { return path.source; }
    const ax25_addr& local() const { return path.source; }

    // Whether the state is one of the twelve of information transfer.
    bool transferring() const { return state >= LinkState::connected && state != LinkState::offered; }

    // All clear outside information transfer.
    Conditions conditions() const;
    void enter(Conditions conditions);

    // Whether one of our DAMA rounds polls the link.
    bool in_dama_round() const { return dama > dama_slave; }

    // Disconnected, with nothing left that anybody has to read or send.
    bool idle() const;
};

struct LinkUnlocker {
    void operator()(l2link* link) const { unlock_byte(link->lock); }
};

// A link, or none, whose lock is held until the end of the scope or reset().
using LockedLink = std::unique_ptr<l2link, LinkUnlocker>;

// Takes the link's lock, waiting for it if need be.
LockedLink l2_lock(l2link& link);

// Frees what the link holds for sending, resequencing and reassembly, and resets its sequence numbers and its
// round-trip estimate. The state and the owner's receive queue stay.
void l2_clearlink(l2link& link);

// Frees the oldest frame of the send ring, after withdrawing it from a driver that still holds it.
void l2_drop_oldest(l2link& link);

// Frees the frames held for resequencing and a datagram under reassembly.
void l2_drop_partial_input(l2link& link);

// Sets the local call and removes the digipeaters. False, and nothing changes, unless the link is disconnected.
bool l2_setlocal(l2link& link, std::string_view call);

// Logs the state of the send ring, for a buffer at `slot` that is not what it should be.
void l2_txdiag(const l2link& link, unsigned slot);

} // namespace kelo
