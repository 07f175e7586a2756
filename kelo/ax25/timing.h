// How long a link waits: frame times, the round-trip estimate, and the choice between T1 and T3.
// The link is locked for all of these.
#pragma once

#include "ax25/link.h"

namespace kelo {

// The milliseconds that `bytes` take at `baud`, with bit stuffing. A rate that is not above 0 counts as 1200.
uint32_t air_time(size_t bytes, int32_t baud);

// Gives the link its port's T3, N2, window, rates and duplex, and works out its frame times and T2.
void link_frame_times(l2link& link);

// Takes the time since the last burst of I frames into the round-trip estimate.
void l2_rttsample(l2link& link);

// Works out T1, stores it in the link and returns it.
uint32_t l2_t1calc(l2link& link);

// Runs T1 while frames or a poll are unanswered, and T3 while there is nothing to send.
void l2_settimers(l2link& link);

// l2_settimers, unless T1 is running.
void l2_keep_supervised(l2link& link);

// The remote station has been heard: it gets all its retries back, and the idle time starts again.
void l2_acked(l2link& link);

} // namespace kelo
