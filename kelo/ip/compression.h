// The neighbours with whom TCP/IP headers are compressed: named by the operator, or learned from their packets.
#pragma once

#include "ip/interface.h"

namespace kelo {

struct LinkPacket {
    uint8_t pid;
    Bytes bytes;
};

// A datagram in the form in which it goes to a neighbour.
LinkPacket cslip_output(const Datagram& datagram, const hwaddr& to, Interface interface);

// Whether a received packet is anything but a plain IPv4 datagram.
bool needs_decompression(const LinkPacket& packet);

// Restores a packet from a neighbour, who gets compressed headers for an hour if that succeeds.
std::optional<Datagram> cslip_input(const LinkPacket& packet, const hwaddr& from, Interface interface);

// Counts `seconds` off the neighbours' timers and forgets those that have run out.
void cslip_sweep(uint32_t seconds);

// The `comph` command.
void cmd_comph(std::string_view arguments);

// Forgets the state of every compressing peer.
void cslip_reset();

} // namespace kelo
