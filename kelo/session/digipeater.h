// Repeats frames whose next digipeater is the node, and chooses the port on which they go out.
#pragma once

#include "runtime/buffer.h"

namespace kelo {

// Leads a frame whose `length` counts no check bytes to its next hop: through a FlexNet partner, or else to the port on
// which that station was heard. Without either it stays as it is.
void l2crq_route(buffer& frame);

// Takes over a received frame and repeats it, if it is the node's turn and the options and DIGIPEAT.LST allow it.
void l2crq_digipeat(buffer* frame);

// Takes over a frame whose `length` counts no check bytes and sends it towards its next hop, on the port that the
// digipeating option chooses or else on its own.
void l2crq_digiport(buffer* frame);

} // namespace kelo
