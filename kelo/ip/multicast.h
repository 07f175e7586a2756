// Multicast routes: each copies the datagrams of one group that come in one way to one more link address.
#pragma once

#include "ip/interface.h"

namespace kelo {

// Sends a datagram, which came in on `interface` addressed to `link_address`, along every route for it. May let other
// processes run.
void mcroute_forward(const Datagram& datagram, Interface interface, const hwaddr& link_address);

// The `mcroute` command.
void cmd_mcroute(std::string_view arguments);

// Forgets every multicast route.
void mcroute_reset();

} // namespace kelo
