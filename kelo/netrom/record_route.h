// Record-route probes, in which every node on the way to a destination and back enters itself.
#pragma once

#include "netrom/packet.h"

namespace kelo {

// Sends a probe, whose answer goes to the user in the slot `tag`.
void nrr_send(const ax25_addr& node, uint16_t tag);

// Enters this node into a probe, and turns `header` back when the probe has arrived, is stuck or has looped. False, and
// nothing changes, when the probe is full.
bool record_passage(buffer& probe, nr_header& header);

// The route in the data of a probe that has come back: "?" for a node that did not enter itself, "*" where it turned.
std::string recorded_route_text(ByteView entries);

// `nrr <call|alias>`.
void cmd_nrr(std::string_view arguments);

} // namespace kelo
