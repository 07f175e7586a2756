// UDP sockets.
#pragma once

#include "runtime/bytes.h"
#include "runtime/ip_addr.h"

#include <memory>

namespace kelo {

struct udp_sock;

// `udp_recv` puts the node's side into `a` and the sender into `b`; `udp_send` wants the peer in `a`.
struct udp_addr {
    ip_addr a;
    ip_addr b;
    uint16_t port_a = 0;
    uint16_t port_b = 0;

    // The record for the answer to a received datagram.
    udp_addr swapped() const { return {b, a, port_b, port_a}; }
};

enum class UdpMode : uint8_t { blocking, non_blocking };

// Unbinds and frees a socket with whatever is queued on it.
void udp_close(udp_sock* socket);

struct UdpCloser {
    void operator()(udp_sock* socket) const { udp_close(socket); }
};

// Closes its socket at the end of the scope.
using UdpSocket = std::unique_ptr<udp_sock, UdpCloser>;

// A socket that is not bound yet.
UdpSocket udp_socket(UdpMode mode);

// Receives on `port`, or with 0 on a free one, from the host `sender`, or with 0.0.0.0 from everybody. The caller
// becomes the owner, who is triggered once for each datagram.
void udp_bind(udp_sock& socket, ip_addr sender, uint16_t port);

// As `udp_bind` on a free port, but one drawn from the system's random source out of all but the well-known ones, so
// that a stranger who has not seen the datagrams cannot aim at it.
void udp_bind_random(udp_sock& socket, ip_addr sender);

// The port that the socket is bound to.
uint16_t udp_local_port(const udp_sock& socket);

// Takes the oldest datagram and returns how many of its bytes fitted into `destination`. -1 when there is none and the
// socket does not block or the process's stop flag is set, as it is until the process clears it.
int udp_recv(udp_sock& socket, ByteSpan destination, udp_addr& addresses);

// Sends from the node's address and `port_b` to `a` and `port_a`. Never waits, and returns the size of `data` even when
// the datagram is lost for lack of buffers.
int udp_send(const udp_addr& addresses, ByteView data);

} // namespace kelo
