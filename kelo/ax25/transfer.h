// The receiving side of information transfer: I and S frames, resequencing and flow control.
// The link is locked, and the caller holds the layer-2 lock.
#pragma once

#include "ax25/link.h"

namespace kelo {

// Takes over an I frame. The link's lock is released while layer 3 is offered the information.
void l2_rx_i(l2link& link, OwnedBuffer frame);

// Acts on an RR, RNR or REJ.
void l2_rx_supervisory(l2link& link, const buffer& frame);

// Ends our busy condition, if there is room for frames again.
void l2_ownready(l2link& link);

} // namespace kelo
