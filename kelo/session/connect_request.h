// Layer-2 connect requests, to the node and through it. The HDLC process calls these with no link locked.
#pragma once

#include "runtime/buffer.h"

namespace kelo {

// Takes over a SABM that has no link, and gives the new link to a router or to a user's service.
void l2crq_sabm(buffer* frame);

// Looks at a frame that has yet to pass its last digipeater. True when it is one for `l2crq_digipeat`. Connections
// through the node are not repeated frame by frame: a SABM starts a link that ends here and is relayed.
bool l2crq_via(const buffer& frame);

} // namespace kelo
