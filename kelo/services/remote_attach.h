// Lends one of the node's devices to another host, which sees each sub-port as an AXUDP peer with check bytes.
#pragma once

#include "command/external.h"

namespace kelo {

// `rattach <host> <port> to <device> <driver> <count> [driver options]`: passes frames both ways until it is stopped.
// Returns -1 when the set-up fails.
int32_t rattach(Arguments argv);

} // namespace kelo
