#include "os/socket.h"

#include <cerrno>
#include <cstring>
#include <linux/if_ether.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace kelo {
namespace {

static_assert(max_interface_name == sizeof(sockaddr::sa_data));

Descriptor open_socket(int type, int protocol)
{
    return Descriptor(socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol));
}

sockaddr_in system_address(SocketAddress address)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = htonl(address.host);
    result.sin_port = htons(address.port);
    return result;
}

template <class Address>
bool send_to(const Descriptor& socket, std::span<const std::uint8_t> bytes, const Address& to)
{
    return sendto(socket.fd(), bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
           std::ssize(bytes);
}

template <class Address>
IoResult receive_from(const Descriptor& socket, std::span<std::uint8_t> bytes, Address& from)
{
    socklen_t size = sizeof from;
    const ssize_t count =
        recvfrom(socket.fd(), bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
    if (count < 0)
        return {errno == EAGAIN || errno == EINTR ? IoStatus::again : IoStatus::failed, 0};
    return {count > 0 ? IoStatus::done : IoStatus::nothing, static_cast<std::size_t>(count)};
}

} // namespace

Descriptor udp_socket_open()
{
    return open_socket(SOCK_DGRAM, 0);
}

bool udp_socket_bind(const Descriptor& socket, std::uint16_t port)
{
    const sockaddr_in address = system_address({INADDR_ANY, port});
    return bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

Descriptor raw_socket_open(std::uint8_t protocol)
{
    return open_socket(SOCK_RAW, protocol);
}

bool socket_send(const Descriptor& socket, std::span<const std::uint8_t> bytes, SocketAddress to)
{
    return send_to(socket, bytes, system_address(to));
}

IoResult socket_receive(const Descriptor& socket, std::span<std::uint8_t> bytes, SocketAddress& from)
{
    sockaddr_in address{};
    const IoResult result = receive_from(socket, bytes, address);
    from = {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
    return result;
}

Descriptor ax25_socket_open()
{
    return open_socket(SOCK_PACKET, htons(ETH_P_AX25));
}

bool ax25_socket_send(const Descriptor& socket, std::span<const std::uint8_t> bytes, std::string_view interface)
{
    sockaddr address{};
    address.sa_family = AF_AX25;
    interface.copy(address.sa_data, max_interface_name);
    return send_to(socket, bytes, address);
}

IoResult ax25_socket_receive(const Descriptor& socket, std::span<std::uint8_t> bytes, std::string& interface)
{
    sockaddr address{};
    const IoResult result = receive_from(socket, bytes, address);
    interface.assign(address.sa_data, strnlen(address.sa_data, max_interface_name));
    return result;
}

} // namespace kelo
