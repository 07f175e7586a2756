// Reception: every frame from a port comes in here, finds its link and drives that link's state machine.
#pragma once

#include "ax25/frame.h"
#include "ax25/link.h"

namespace kelo {

// Takes over a frame from a driver.
void l2_rx(buffer* frame);

// Takes over a SABM for a record from l2_linkalloc: gives the link its path and port, enters it, queues CONNECTED and
// answers with UA. The link stays disconnected, and nothing is queued, when it cannot be entered.
void l2_rx_sabm(l2link& link, buffer* frame);

// As l2_rx_sabm, for a connect that the node passes on: CONNECTED is queued twice and the link is `offered`, to be
// answered by the event `accept` or `refuse`.
void l2_rx_sabm_new(l2link& link, buffer* frame);

// Takes over a classified frame that has no link and answers it with a response such as `code_dm_final`.
void l2_replyframe(buffer* frame, ControlCode code);

} // namespace kelo
