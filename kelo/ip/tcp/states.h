// The state machine of TCP (RFC 793), as received segments drive it.
#pragma once

#include "ip/datagram.h"

namespace kelo {

// Takes a TCP datagram that is addressed to the node. Never switches processes.
void tcp_process(const Datagram& datagram);

} // namespace kelo
