// NetROM's layer 3: hands received frames to their protocols, and routes packets in the process Link.
#pragma once

#include "runtime/buffer.h"
#include "runtime/callsign.h"

namespace kelo {

// Where the log's '>' lines go: to the first of the two that has a route. Nothing is sent while both are unset.
inline std::array<ax25_addr, 2> report_nodes;

// Starts Link.
void network_start();

// Offers a received frame to FlexNet, NetROM or the modules, by its protocol identifier. True when it was taken over.
bool pid_dispatch(buffer* frame);

// Routes a packet from `make_packet`. Null is ignored. Never switches processes.
void nr_localsend(OwnedBuffer packet);

// Whether a packet of this node for `destination` would come straight back to its own layer 4.
bool nr_loops_back(const ax25_addr& destination);

// Sends the datagram in `info()` of a single buffer to a node, and returns 0. Returns -1, and leaves the buffer with
// the caller, when the node has no route or the datagram does not fit a packet.
int nr_sendip(buffer* datagram, const ax25_addr& node);

// Sends a text to the report node.
void nr_sendtext(uint16_t tag, std::string_view text);

} // namespace kelo
