// The daemons that watch the ports' traffic counters. Each runs until it is stopped.
#pragma once

#include "command/external.h"

namespace kelo {

// `statd [seconds [file]]`: once an interval, appends a record for each port with new traffic to a file.
int32_t xcmd_statd(Arguments argv);

// `postatd`: keeps the last hour in slots of ten minutes, which its command `postat [port|*]` shows.
int32_t xcmd_postatd(Arguments argv);

// `ledd`: a port's first LED is on while it has links and flickers when reception needs repetitions; the second flashes
// when transmissions had to be repeated.
int32_t xcmd_ledd(Arguments argv);

} // namespace kelo
