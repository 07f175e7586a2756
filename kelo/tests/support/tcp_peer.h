// One end of a TCP connection on the host of ip_network.h, played segment by segment. Sequence numbers are written
// relative to each side's first one, which for this side lies just before the wrap.
#pragma once

#include "ip/tcp/tcp_socket.h"
#include "tests/support/ip_network.h"

namespace kelo::test {

struct TcpPeer {
    ip_addr address = host_ip;
    uint16_t port = 1000;
    uint16_t node_port = 80;
    uint16_t window = 4000;
    uint16_t urgent = 0;
    Bytes options = {};

    uint32_t node_iss = 0;
    uint16_t node_window = 0; // the last that was heard
    std::string received = {};

    // Sends a segment with flags out of "FSRPAU" and returns `hear()`.
    std::string send(std::string_view flags, uint32_t seq, uint32_t ack, std::string_view data = {});

    // The node's segments since the last call: "PA 1 5 +196;" for flags, sequence, acknowledgement and any data.
    std::string hear();

    // Makes the handshake with a listener and returns the connection that it hands out.
    TcpSocket connect(const TcpSocket& listener);
};

} // namespace kelo::test
