// Puts fragmented datagrams together. The fragments wait outside the buffer pool, in a bounded amount of memory.
#pragma once

#include "ip/datagram.h"

namespace kelo {

// Takes a fragment that is addressed to the node. Returns the whole datagram when this was its last missing piece.
std::optional<Datagram> reasm_add(Datagram fragment);

// Gives up the datagrams that have got no fragment for two minutes, and tells their senders.
void reasm_purge();

// Forgets every datagram that is being put together.
void reasm_reset();

} // namespace kelo
