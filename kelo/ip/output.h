// Datagrams that the node makes itself. They enter the router like received ones, on the interface LOCAL.
#pragma once

#include "ip/datagram.h"

namespace kelo {

// A datagram without data from the node's address.
Datagram ip_newpacket(Protocol protocol, ip_addr destination);

// Numbers a datagram and queues it for the router. Never switches processes. False when buffers are too short for it.
bool ip_send(Datagram datagram);

// Numbers the node's datagrams from the start again.
void ip_output_reset();

} // namespace kelo
