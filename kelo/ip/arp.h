// Address resolution (RFC 826), and learning where the senders of datagrams are. Whatever sends may let other
// processes run.
#pragma once

#include "ip/arp_table.h"
#include "ip/routes.h"

namespace kelo {

// Sends a routed datagram to its next hop, or keeps it while the hop's link address is asked for.
void arp_resolve(const hop& next, Datagram datagram);

// Enters a resolved entry and sends the datagrams that were waiting for it.
void arp_enter(ip_addr address, Interface interface, const hwaddr& link_address, int32_t timer);

// The timer of a learned entry.
int32_t arp_lifetime_s(Interface interface);

// Notes that a datagram from `sender` has come from this link address. A sender behind a gateway gets no entry.
void arp_learn(ip_addr sender, Interface interface, const hwaddr& link_address);

// Takes a received ARP packet.
void arp_input(ByteView bytes, Interface interface);

// Ages the table by `seconds`, reports the datagrams that have waited in vain, and repeats the open requests.
void arp_sweep(uint32_t seconds);

} // namespace kelo
