// The call check, which turns away malformed calls and stations with too many connections.
#pragma once

#include "command/external.h"

namespace kelo {

struct ax25_addr;

// True when the station is to be turned away. `layer` is the connection's type letter. The first line of callchk.net,
// "[port:]pattern [limit]", that matches the call gives its limit, and otherwise the general one holds.
bool chk_connect(const ax25_addr& call, int port, char layer);

// `callchkd [limit]`: checks every incoming connection until it is stopped.
int32_t xcmd_callchkd(Arguments argv);

// Back to the built-in general limit and the first reference, as before the first `callchkd`.
void chk_reset();

} // namespace kelo
