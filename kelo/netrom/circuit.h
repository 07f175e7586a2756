// The circuits of NetROM's layer 4: their table, and how one begins and ends.
//
// Nothing in layer 4 switches processes, so a circuit needs no lock.
#pragma once

#include "ax25/link.h"
#include "netrom/packet.h"

namespace kelo {

enum class CircuitState : uint8_t {
    free,
    connecting, // CREQ sent
    connected,
    disconnecting, // DREQ sent
    offered,       // CREQ received; the owner has yet to accept or refuse it
};

// No table is that large, so it stands for the other end until its CACK has named it.
constexpr CircuitName unknown_circuit{0xFF, 0xFF};

// Sequence numbers have eight bits, but are compared in seven.
constexpr unsigned sequence_distance(uint8_t from, uint8_t to)
{
    return (to - from) & 0x7F;
}

// What starts afresh with every connection.
struct CircuitFlow {
    uint8_t vr = 0;       // the next number expected
    uint8_t vr_acked = 0; // the last `vr` that the peer was told
    uint8_t va = 0;       // the number of the first frame in the send queue
    uint8_t vs = 0;       // the next number to send
    uint8_t retries = 0;
    bool closing = false;         // disconnect once everything queued is acknowledged
    uint32_t closing_since = 0;   // when the owner asked for that
    uint32_t acknowledged_at = 0; // when the peer last took a packet, or `closing_since` if later
    bool choking = false;         // the peer is to hold back
    bool one_at_a_time = false;   // from a time-out or NAK until the next plain acknowledgement
    uint32_t send_time = 0;       // of the last information packet

    unsigned outstanding() const { return sequence_distance(va, vs); }
};

struct l4_circuit : CircuitFlow {
    CircuitState state = CircuitState::free;
    CircuitName own;
    CircuitName remote = unknown_circuit;
    ax25_addr remote_node{};
    ax25_addr remote_user{};
    ax25_addr local_call{}; // the caller of an outgoing circuit, or whom an incoming one called
    uint8_t port = 0;       // of the last packet received
    uint8_t window = 0;
    bool looped = false;    // the other end is a circuit of this node
    bool operators = false; // a terminal channel has opened it and still holds it

    pcb* owner = nullptr;               // woken for everything that is queued for it, and when the send queue shrinks
    bufqueue rx_queue;                  // information frames and indications
    Indication owed = Indication::none; // found no buffer yet

    bufqueue send_queue; // kept until acknowledged; a frame's `control` holds the flags of its packet
    bufqueue out_of_sequence;
    buffer* reassembly = nullptr;

    timer_entry ta; // delayed acknowledgement
    timer_entry tb; // retry
    timer_entry tt; // runs while the peer is busy
    timer_entry tk; // no activity
    link_stats stats;

    bool in_use() const { return state != CircuitState::free; }

    // Free, with nothing left for its last owner to read.
    bool idle() const { return !in_use() && rx_queue.count == 0 && owed == Indication::none; }

    // Where its packets go. A loop follows the node's call when that is changed.
    const ax25_addr& far_node() const;
};

void circuits_init(size_t count);

std::span<l4_circuit> l4_circuits();

// The number of circuits in use.
uint32_t l4_active();

// An idle circuit with a new id and no owner, or null. It stays free until its state is changed.
l4_circuit* l4_newcircuit();

// Sends a packet of the circuit, and starts the retry timer for one that wants an answer. `data` is that of an
// information packet, which gets the number `vs`. False when buffers are short.
bool l4_sendpkt(l4_circuit& circuit, Opcode opcode, uint8_t flags = 0, ByteView data = {});

// Queues an indication for the owner. With the pool empty the circuit owes it until it is next read.
void l4_indicate(l4_circuit& circuit, Indication code);

// Starts the wait for the next sign of life afresh.
void l4_keep_alive(l4_circuit& circuit);

// Enters the connected state and sends what has been queued meanwhile. Tells nobody.
void l4_establish(l4_circuit& circuit);

// Frees the circuit and tells its owner why.
void l4_end(l4_circuit& circuit, Indication reason);

// Answer an offered circuit; they do nothing to any other.
void l4_accept(l4_circuit& circuit);
void l4_refuse(l4_circuit& circuit);

// Disconnects once everything queued is acknowledged, or once the peer turns out to stay busy or to take nothing more
// (see `l4_take_information`). A second call does not wait for that, and a third not for the peer's answer.
void l4_disc(l4_circuit& circuit);

} // namespace kelo
