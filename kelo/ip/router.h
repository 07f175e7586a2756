// The IP module and its two processes: `routed`, through which every datagram passes, and `arpd`, which ages the
// tables.
#pragma once

#include "command/external.h"
#include "command/module.h"
#include "ip/icmp.h"
#include "ip/output.h"
#include "ip/settings.h"

namespace kelo {

constexpr uint16_t ip_service_identifier = service_identifier('I', 'P');

// What the IP module offers through plug_wait.
struct ip_methods : module_service {
    decltype(&kelo::ip_newpacket) ip_newpacket = kelo::ip_newpacket;
    const ip_addr* own_address = &ip_settings.own_address;
    decltype(&kelo::ip_send) ip_send = kelo::ip_send;
    decltype(&kelo::icmp_error) icmp_error = kelo::icmp_error;
};

// The daemon: runs the script IP.NET and then routes until ip_stop.
int32_t routed(Arguments argv);

// Asks the router to end. Its tables stay for the next start.
void ip_stop();

// Has `arpd` make its next pass now.
void arpd_wake();

// Forgets the router's processes and what waits for them, as when the node starts.
void ip_router_reset();

} // namespace kelo
