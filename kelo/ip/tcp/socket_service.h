// The socket service, through which servers and clients reach TCP and UDP. It is there once `tcpd` runs.
#pragma once

#include "command/module.h"
#include "ip/tcp/stream.h"
#include "ip/tcp/tcp_socket.h"
#include "ip/tcp/udp_socket.h"

namespace kelo {

constexpr uint16_t socket_service_identifier = service_identifier('T', 'C');

struct sock_methods : module_service {
    decltype(&kelo::tcp_open) tcp_open = kelo::tcp_open;
    decltype(&kelo::tcp_accept) tcp_accept = kelo::tcp_accept;
    decltype(&kelo::tcpsap_wrap) tcpsap_wrap = kelo::tcpsap_wrap;
    decltype(&kelo::tcp_close) tcp_close = kelo::tcp_close;
    decltype(&kelo::tcpsap_free) tcpsap_free = kelo::tcpsap_free;
    decltype(&kelo::tcpsap_methods) tcpsap_methods = kelo::tcpsap_methods;
    decltype(&kelo::telnet_option) telnet_option = kelo::telnet_option;
    decltype(&kelo::tcp_recv) tcp_recv = kelo::tcp_recv;
    decltype(&kelo::tcp_send) tcp_send = kelo::tcp_send;
    decltype(&kelo::tcp_accept_timeout) tcp_accept_timeout = kelo::tcp_accept_timeout;
    decltype(&kelo::udp_socket) udp_socket = kelo::udp_socket;
    decltype(&kelo::udp_bind) udp_bind = kelo::udp_bind;
    decltype(&kelo::udp_bind_random) udp_bind_random = kelo::udp_bind_random;
    decltype(&kelo::udp_recv) udp_recv = kelo::udp_recv;
    decltype(&kelo::udp_send) udp_send = kelo::udp_send;
    decltype(&kelo::udp_close) udp_close = kelo::udp_close;
    decltype(&kelo::udp_local_port) udp_local_port = kelo::udp_local_port;
};

// Waits up to `ms` for the service. Null without `tcpd`.
inline const sock_methods* socket_service(uint32_t ms)
{
    return static_cast<const sock_methods*>(plug_wait(socket_service_identifier, ms));
}

} // namespace kelo
