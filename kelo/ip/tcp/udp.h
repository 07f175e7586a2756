// The UDP sockets as the rest of the transport layer sees them.
#pragma once

#include "ip/datagram.h"
#include "ip/tcp/owner.h"
#include "ip/tcp/udp_socket.h"

#include <deque>
#include <span>

namespace kelo {

struct udp_sock {
    struct Received {
        udp_addr addresses;
        Bytes data;
    };

    UdpMode mode;
    uint16_t port = 0;
    ip_addr sender = {}; // 0.0.0.0 for everybody
    Owner owner = {};
    std::deque<Received> queue = {};
};

// The sockets that are bound, the newest first.
std::span<udp_sock* const> udp_sockets();

// Takes a UDP datagram that is addressed to the node. Never switches processes.
void udp_process(const Datagram& datagram);

// Forgets every bound socket, which must be gone, and chooses ports from the start again.
void udp_reset();

} // namespace kelo
