// The simple network time protocol (RFC 4330), as a server and as a client.
#pragma once

#include "command/external.h"

namespace kelo {

// `sntpd`: answers time requests on UDP port 123, and multicasts the time while none come, until it is stopped.
int32_t sntpd(Arguments argv);

// `ntpdate <address>`: asks a server once, and sets the clock if it is off by more than the answer's travel time.
int32_t ntpdate(Arguments argv);

} // namespace kelo
