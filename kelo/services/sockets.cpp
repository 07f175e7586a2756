#include "services/sockets.h"

#include "os/clock.h"
#include "runtime/process.h"

namespace kelo {
namespace {

constexpr uint32_t service_wait_ms = 2000;

} // namespace

const sock_methods* find_sockets()
{
    return socket_service(service_wait_ms);
}

UdpPort::UdpPort(Unbound)
    : sockets_(find_sockets()), socket_(sockets_ ? sockets_->udp_socket(UdpMode::non_blocking) : nullptr)
{}

UdpPort::UdpPort(uint16_t port, ip_addr sender) : UdpPort(Unbound())
{
    if (socket_)
        sockets_->udp_bind(*socket_, sender, port);
}

UdpPort UdpPort::random(ip_addr sender)
{
    UdpPort port{Unbound()};
    if (port.socket_)
        port.sockets_->udp_bind_random(*port.socket_, sender);
    return port;
}

void UdpPort::send(const Endpoint& receiver, ByteView data) const
{
    send_from(sockets_->udp_local_port(*socket_), receiver, data);
}

void UdpPort::send_from(uint16_t port, const Endpoint& receiver, ByteView data) const
{
    sockets_->udp_send({.a = receiver.address, .b = {}, .port_a = receiver.port, .port_b = port}, data);
}

std::optional<UdpDatagram> UdpPort::poll(ByteSpan area) const
{
    udp_addr ends;
    const int size = sockets_->udp_recv(*socket_, area, ends);
    if (size < 0)
        return std::nullopt;
    return UdpDatagram{{ends.b, ends.port_b}, {ends.a, ends.port_a}, area.first(size)};
}

std::optional<UdpDatagram> UdpPort::receive_by(ByteSpan area, uint32_t deadline, const bool* abandoned) const
{
    for (uint32_t now = msclock(); !clock_reached(now, deadline) && !proc_ending() && !(abandoned && *abandoned);
         now = msclock()) {
        if (const auto datagram = poll(area))
            return datagram;
        proc_wait_ms(deadline - now);
    }
    return std::nullopt;
}

std::optional<UdpDatagram> UdpPort::await_request(ByteSpan area, uint32_t ms) const
{
    const uint32_t deadline = msclock() + ms;
    for (uint32_t now = msclock(); !proc_current()->stop && !proc_ending(); now = msclock()) {
        if (const auto datagram = poll(area); datagram || clock_reached(now, deadline))
            return datagram;
        proc_wait_ms(deadline - now);
    }
    return std::nullopt;
}

} // namespace kelo
