// What the operator has set for the IP stack. Nothing of it is saved: IP.NET sets it at every start.
#pragma once

#include "runtime/ip_addr.h"

namespace kelo {

struct IpSettings {
    ip_addr own_address; // `myip`
    ip_net subnet;       // announced through NetROM
    ip_addr name_server;
    bool routes_before_arp = false;
};

inline IpSettings ip_settings;

// Back to nothing set, as before IP.NET.
inline void ip_settings_reset()
{
    ip_settings = {};
}

// Names the server that the resolver asks; 0.0.0.0 for none.
inline void dns_set_server(ip_addr address)
{
    ip_settings.name_server = address;
}

// The server that the resolver asks, if one is set.
inline std::optional<ip_addr> dns_get_server()
{
    return ip_settings.name_server.is_none() ? std::nullopt : std::optional(ip_settings.name_server);
}

} // namespace kelo
