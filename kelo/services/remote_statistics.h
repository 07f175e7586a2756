// Reports of the ports' traffic counters to a collecting host.
#pragma once

#include "command/external.h"

namespace kelo {

// `rstatd <host>`: every ten minutes sends a datagram for each port that has had traffic, until it is stopped.
int32_t rstatd(Arguments argv);

} // namespace kelo
