// The state machine of TCP (RFC 793), as received segments drive it.
#pragma once

#include "ip/datagram.h"

#include <optional>

namespace kelo {

// Takes a TCP datagram that is addressed to the node. Never switches processes.
void tcp_process(const Datagram& datagram);

// A SYN ACK may be lost, and so may the acknowledgement that would complete it; a client of a server that speaks first
// then waits for ever. The last few SYN ACKs are therefore repeated a few times until their connection is made. The
// result is how long until the next one is due, or nothing when none is.
std::optional<uint32_t> tcp_repeat_syn_answers();

// Forgets the SYN ACKs to be repeated.
void tcp_syn_answers_reset();

} // namespace kelo
