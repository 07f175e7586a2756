// The host's datagram sockets, for the tunnels and the kernel's AX.25 interfaces. None of them blocks. A call that
// fails leaves the reason in `os_errno`. Addresses and ports are plain numbers, the first octet in the high byte.
#pragma once

#include "os/descriptor.h"

#include <string>
#include <string_view>

namespace kelo {

struct SocketAddress {
    std::uint32_t host = 0;
    std::uint16_t port = 0;
};

Descriptor udp_socket_open();

// Binds a UDP socket to `port` on every local address.
bool udp_socket_bind(const Descriptor& socket, std::uint16_t port);

// A socket for the IP datagrams of one protocol. It sends their payload, and receives them with the IP header.
Descriptor raw_socket_open(std::uint8_t protocol);

// One datagram through a socket of either kind. What does not fit into `bytes` is lost.
bool socket_send(const Descriptor& socket, std::span<const std::uint8_t> bytes, SocketAddress to);
IoResult socket_receive(const Descriptor& socket, std::span<std::uint8_t> bytes, SocketAddress& from);

// The most characters of an interface's name that a packet socket can carry.
constexpr std::size_t max_interface_name = 14;

// A socket for the packets of all AX.25 interfaces.
Descriptor ax25_socket_open();

// One packet through that socket. What does not fit into `bytes` is lost.
bool ax25_socket_send(const Descriptor& socket, std::span<const std::uint8_t> bytes, std::string_view interface);
IoResult ax25_socket_receive(const Descriptor& socket, std::span<std::uint8_t> bytes, std::string& interface);

} // namespace kelo
