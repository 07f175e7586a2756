// The sending half of a connection: segments, retransmission, congestion and a closed window. Nothing here switches
// processes.
#pragma once

#include "ip/tcp/segment.h"
#include "ip/tcp/tcb.h"

namespace kelo {

// Acts on a send event or on the persist or retransmission timer.
void tcp_transmit(tcb& connection, TcpEvent event);

// Sends a bare acknowledgement at once.
void tcp_send_ack(tcb& connection);

// Answers a segment that may be a stranger's guess, such as a reset in the window but not at its start, with an
// acknowledgement, which the true peer answers in turn. At most one every half second goes out for a connection, so
// that forged segments draw no flood of them, and what one connection draws does not depend on any other.
void tcp_send_challenge_ack(tcb& connection);

// Our SYN went out at `sent_ms` from a listener that kept no record of it. Its acknowledgement measures the round
// trip all the same.
void tcp_time_syn(tcb& connection, uint32_t sent_ms);

// Takes an acknowledgement number that lies not beyond what has been sent.
void tcp_acknowledged(tcb& connection, uint32_t ack);

// Takes the peer's window from a segment with an acknowledgement, unless a later one has told it already.
void tcp_update_window(tcb& connection, const Segment& segment);

} // namespace kelo
