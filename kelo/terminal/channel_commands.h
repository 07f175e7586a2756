// The TNC commands that act on a channel. Each gives one answer.
#pragma once

#include "terminal/tnc_request.h"

namespace kelo {

void tnc_connect(const TncRequest& request);        // C
void tnc_disconnect(const TncRequest& request);     // D
void tnc_fetch(const TncRequest& request);          // G
void tnc_mycall(const TncRequest& request);         // I
void tnc_link_status(const TncRequest& request);    // L
void tnc_switch_channel(const TncRequest& request); // S
void tnc_link_state(const TncRequest& request);     // @S

} // namespace kelo
