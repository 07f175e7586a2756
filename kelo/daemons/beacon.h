// Beacons: texts that go out as UI frames.
#pragma once

#include "command/external.h"

namespace kelo {

// `beacond`: sends the periodic beacons. They, and the command `beacon` that manages them, last while it runs.
int32_t xcmd_beacond(Arguments argv);

// `fbeacon <file> <port> <call> {<via>}`: sends the start of a file once.
int32_t xcmd_fbeacon(Arguments argv);

} // namespace kelo
