// What the router does with one frame: check it, then deliver it to the node or send it on.
#pragma once

#include "runtime/buffer.h"

namespace kelo {

// A datagram for the node is offered to the modules as a received chain of this kind, with one of these identifiers.
constexpr uint8_t transport_kind = '(';
constexpr uint8_t pid_for_tcp = 0x20;
constexpr uint8_t pid_for_udp = 0x21;

// Handles a frame from the router's queue. May let other processes run.
void ip_route_frame(OwnedBuffer frame);

} // namespace kelo
