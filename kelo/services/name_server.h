// A caching forwarder for the domain name system, on UDP port 53.
#pragma once

#include "command/external.h"

namespace kelo {

// `named <upstream address>`: answers from the cache or asks the upstream server, until it is stopped.
int32_t named(Arguments argv);

} // namespace kelo
