// The information on a circuit: cutting and reassembly, windows, acknowledgements, choking and recovery.
#pragma once

#include "netrom/circuit.h"

namespace kelo {

// Queues outgoing information, in pieces if it is longer than `paclen`, or frees it when the circuit is down or going
// down. False when the queue has no room for it: the buffer then stays the caller's.
bool l4_send(l4_circuit& circuit, buffer* frame);

// The next information frame or indication, or null.
buffer* l4_recv(l4_circuit& circuit);

// Sends as much of the queue as the window and the peer allow.
void l4_transmit(l4_circuit& circuit);

// Take an I or IACK packet of a connected circuit. A peer that still chokes the circuit three busy delays after its
// owner asked to disconnect is taken to stay busy for ever, however many packets it took meanwhile: nobody waits for
// the rest, so the circuit is disconnected without it, and the packet is dropped. A peer, busy or not, that has taken
// nothing for three busy delays since the owner asked to disconnect, or since the last packet it took, is disconnected
// in the same way once its packet has been taken.
void l4_take_information(l4_circuit& circuit, OwnedBuffer packet);
void l4_take_acknowledgement(l4_circuit& circuit, const nr_header& header);

// What the timers TA, TB and TT do to a connected circuit.
void l4_acknowledge(l4_circuit& circuit);
void l4_recover(l4_circuit& circuit);
void l4_probe_busy_peer(l4_circuit& circuit);

} // namespace kelo
