// What the IP stack needs from the layers above it.
#pragma once

#include "runtime/ip_addr.h"

namespace kelo {

struct IpHooks {
    // The address of a host that is given by name or as a dotted quad. It may wait for a name server.
    std::optional<ip_addr> (*resolve_host)(std::string_view name) = ip_parse_addr;
};

inline IpHooks ip_hooks;

} // namespace kelo
