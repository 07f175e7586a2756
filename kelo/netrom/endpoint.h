// NetROM circuits as connections of the session layer.
#pragma once

#include "session/connection.h"

namespace kelo {

// The connection object is the `l4_circuit`.
extern const l7_methods netrom_methods;

// True when the current user is the operator: he came in over a circuit within this node whose other end a terminal
// channel has opened and still holds.
bool l4_localloop();

} // namespace kelo
