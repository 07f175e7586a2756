// UDP as the host of ip_network.h sees it.
#pragma once

#include "ip/tcp/tcp_socket.h"
#include "tests/support/ip_network.h"

namespace kelo::test {

struct SentUdp {
    uint16_t node_port;
    Endpoint receiver;
    std::string data;
};

// Lets the node do all it can.
void send_udp(const Endpoint& sender, uint16_t node_port, std::string_view data);

// The node's datagrams since the last call.
std::vector<SentUdp> take_udp();

} // namespace kelo::test
