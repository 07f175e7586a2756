// TCP connections and listeners as their users see them. The calls that wait block only the calling process.
#pragma once

#include "runtime/bytes.h"
#include "runtime/ip_addr.h"

#include <memory>

namespace kelo {

struct tcb;

// Stays safe to use after its connection has ended: every call then fails. Dropping it closes nothing.
using TcpSocket = std::shared_ptr<tcb>;

// The failures of the socket calls.
constexpr int tcp_reset = -1; // also for a call that the state of the connection does not allow
constexpr int tcp_refused = -2;
constexpr int tcp_no_space = -3;
constexpr int tcp_timed_out = -4;

// The size of each of a connection's two rings, and so the most that one tcp_send takes.
constexpr size_t tcp_ring_size = 2048;

constexpr int32_t no_time_limit = -1;

struct Endpoint {
    ip_addr address;
    uint16_t port = 0;

    friend bool operator==(const Endpoint&, const Endpoint&) = default;
};

// Connects to a dotted quad and waits for the outcome; with `remote_port` 0 it listens instead and ignores `address`.
// `local_port` 0 takes a free one. The caller becomes the owner, who is triggered at every change. Null on failure.
TcpSocket tcp_open(std::string_view address, uint16_t remote_port, uint16_t local_port);

// Waits up to `ms` for an established connection, which has the listener's owner. Null when none has come or the
// listener is closed.
TcpSocket tcp_accept_timeout(const TcpSocket& listener, int32_t ms);
TcpSocket tcp_accept(const TcpSocket& listener);

// Waits for data and returns how many bytes it put into `destination`: 0 at the end of the data, or a failure.
int tcp_recv(const TcpSocket& socket, ByteSpan destination);

// One byte through tcp_recv, or -1.
int tcp_getc(const TcpSocket& socket);

// Waits until the send ring has room for all of `data`. Returns its size, or a failure.
int tcp_send(const TcpSocket& socket, ByteView data);

// Ends a listener or a connection, and waits until the peer has acknowledged all data. Returns 0 or a failure.
int tcp_close(const TcpSocket& socket);

// As tcp_close, but leaves the rest to the protocol without waiting for it.
void tcp_release(const TcpSocket& socket);

// Ends a connection at once: drops what is still to be sent and tells the peer with a reset.
void tcp_reset_connection(const TcpSocket& socket);

// The connection carries a logged-in user: it never gives way to a newcomer when the table is full, as those that a
// listener has accepted otherwise may.
void tcp_hold_for_user(const TcpSocket& socket);

// The two ends. A listener has only a local port.
Endpoint tcp_local(const TcpSocket& socket);
Endpoint tcp_remote(const TcpSocket& socket);

} // namespace kelo
