// Host names, looked up over the node's own IP stack at the server that `namesrv` names. There is no cache.
#pragma once

#include "command/external.h"
#include "runtime/ip_addr.h"

namespace kelo {

// The address of a host that is given by name or as a dotted quad. A name may keep the caller waiting for ten seconds.
std::optional<ip_addr> resolve_host(std::string_view name);

// `dnsreq <hostname>`.
int32_t dnsreq(Arguments argv);

} // namespace kelo
