// Measures the links with probes to the pseudo-node L3RTT, which a neighbour sends straight back. A probe also tells
// which kinds of routing information its sender speaks.
#pragma once

#include "netrom/neighbour.h"
#include "netrom/packet.h"

namespace kelo {

// The header of a packet for the neighbour's router itself.
nr_header l3rtt_header();

// Whether the link is to be measured again, or the neighbour told of a new horizon.
bool probe_is_due(const nr_link& link);

// Probes the link, or gives it its fixed quality. A link whose connection has gone is freed.
void probe_link(nr_link& link);

// Takes a packet to L3RTT that came from a neighbour: his probe, ours, or a broadcast.
void l3rtt_input(OwnedBuffer packet);

} // namespace kelo
