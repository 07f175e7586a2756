// The receiving half of a connection: its window and its ring. Nothing here switches processes.
#pragma once

#include "ip/tcp/segment.h"
#include "ip/tcp/tcb.h"

namespace kelo {

// The window to advertise. It never shrinks, and opens only once a quarter of the ring is free.
uint32_t tcp_receive_window(const tcb& connection);

// Whether a segment lies in the room that the ring has.
bool tcp_acceptable(const ReceiveSide& rcv, const Segment& segment);

// Takes a segment's SYN, data and FIN as far as they come in order and fit. Data behind a gap is not kept.
void tcp_receive(tcb& connection, const Segment& segment);

// Moves bytes out of the ring, and tells the peer when that lets it send again. Returns their number.
size_t tcp_take(tcb& connection, ByteSpan destination);

} // namespace kelo
