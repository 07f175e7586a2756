// How the servers and clients find the socket service, and a UDP port that can be waited on with a time limit.
#pragma once

#include "ip/tcp/socket_service.h"

#include <optional>

namespace kelo {

// The socket service, waited for briefly because a start script runs `tcpd` side by side with its users. Null without
// `tcpd`.
const sock_methods* find_sockets();

struct UdpDatagram {
    Endpoint sender;
    Endpoint receiver;
    ByteSpan data; // inside the area that it was received into, and cut to that
};

// Each datagram triggers the process that opened the port.
class UdpPort {
public:
    // Opens `port`, or with 0 a free one, for the datagrams of `sender`, or with 0.0.0.0 of everybody. Tests false
    // without `tcpd`, and must not be used then.
    explicit UdpPort(uint16_t port = 0, ip_addr sender = {});

    // As the constructor, on a free port that nobody can foresee: one for a query to `sender`, which a stranger who
    // does not see the datagrams then cannot answer in its name.
    static UdpPort random(ip_addr sender);

    explicit operator bool() const { return socket_ != nullptr; }

    void send(const Endpoint& receiver, ByteView data) const;

    // As `send`, in the name of another of the node's ports.
    void send_from(uint16_t port, const Endpoint& receiver, ByteView data) const;

    // The oldest datagram, if one is waiting.
    std::optional<UdpDatagram> poll(ByteSpan area) const;

    // Waits for a datagram until the `msclock` value `deadline`, or, with `abandoned`, until the process is woken and
    // finds it true.
    std::optional<UdpDatagram> receive_by(ByteSpan area, uint32_t deadline, const bool* abandoned = nullptr) const;

    // For a daemon: waits up to `ms` for a datagram, or until the process is told to stop or the node is reset.
    std::optional<UdpDatagram> await_request(ByteSpan area, uint32_t ms) const;

private:
    struct Unbound {};
    explicit UdpPort(Unbound);

    const sock_methods* sockets_;
    UdpSocket socket_;
};

} // namespace kelo
