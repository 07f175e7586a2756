// Where accepted information goes: to the link's owner, or, put together from its segments, to layer 3.
#pragma once

#include "ax25/link.h"

namespace kelo {

// Takes over an I frame that a locked link has accepted. Only a link to the node's own call serves layer 3. The lock is
// released while layer 3 is asked, so that it may answer on the same link.
void l2_deliver(l2link& link, OwnedBuffer frame);

// Offers a UI frame to layer 3, or frees it.
void l2_deliver_datagram(OwnedBuffer frame);

} // namespace kelo
