// The routing table.
#pragma once

#include "ip/interface.h"

namespace kelo {

// Where a datagram goes next.
struct hop {
    ip_addr address;
    std::optional<Interface> interface = {}; // none: wherever ARP knows the address
};

// Adds a route, in the place of one for the same network. Without a gateway the network is reached directly.
void ip_route_add(const ip_net& net, ip_addr gateway, Interface interface);

// Removes the route for exactly this network, if there is one.
void ip_route_del(const ip_net& net);

// The hop of the matching route with the longest prefix, which counts a use. Without one, the destination itself on no
// particular interface.
hop ip_route_lookup(ip_addr destination);

// The `iprlist` and `iproute` commands.
void ip_route_list(std::string_view arguments);
void cmd_iproute(std::string_view arguments);

// Forgets every route.
void ip_routes_reset();

} // namespace kelo
