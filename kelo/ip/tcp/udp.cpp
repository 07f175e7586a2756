#include "ip/tcp/udp.h"

#include "ip/checksum.h"
#include "ip/icmp.h"
#include "ip/output.h"
#include "ip/transport_headers.h"
#include "os/random.h"
#include "runtime/log.h"

namespace kelo {
namespace {

constexpr uint16_t first_chosen_port = 6144;
constexpr uint32_t first_random_port = 1024;
constexpr uint32_t random_port_count = 65536 - first_random_port;
constexpr size_t max_queued_datagrams = 64;
constexpr size_t max_queued_bytes = 32 * 1024;

std::vector<udp_sock*> bound;
uint16_t next_port = 0;

bool is_free(uint16_t port)
{
    return std::ranges::count(bound, port, &udp_sock::port) == 0;
}

uint16_t free_port()
{
    for (;;) {
        next_port = std::max(next_port, first_chosen_port);
        if (const uint16_t port = next_port++; is_free(port))
            return port;
    }
}

uint16_t random_free_port()
{
    for (;;)
        if (const auto port = static_cast<uint16_t>(first_random_port + os_random() % random_port_count); is_free(port))
            return port;
}

bool has_room(const udp_sock& socket)
{
    size_t bytes = 0;
    for (const udp_sock::Received& waiting : socket.queue)
        bytes += waiting.data.size();
    return socket.queue.size() < max_queued_datagrams && bytes < max_queued_bytes;
}

} // namespace

std::span<udp_sock* const> udp_sockets()
{
    return bound;
}

void udp_process(const Datagram& datagram)
{
    const ip_header& ip = datagram.header;
    ByteReader reader(datagram.data);
    const auto udp = read_udp_header(reader);
    if (!udp)
        return;
    if (udp->checksum != udp_no_checksum && ip_cksum(datagram.data, pseudo_header_sum(datagram)) != 0) {
        netlog("%j UDP Checksum wrong", ip.source);
        return;
    }
    const auto found = std::ranges::find_if(bound, [&](const udp_sock* it) {
        return it->port == udp->destination_port && (it->sender.is_none() || it->sender == ip.source);
    });
    if (found == bound.end())
        return icmp_error(icmp_port_unreachable, datagram);

    udp_sock& socket = **found;
    if (!has_room(socket))
        return;
    socket.queue.push_back({{ip.destination, ip.source, udp->destination_port, udp->source_port},
                            {reader.rest().begin(), reader.rest().end()}});
    socket.owner.trigger();
}

UdpSocket udp_socket(UdpMode mode)
{
    return UdpSocket(new udp_sock{mode});
}

void udp_close(udp_sock* socket)
{
    std::erase(bound, socket);
    delete socket;
}

void udp_bind(udp_sock& socket, ip_addr sender, uint16_t port)
{
    std::erase(bound, &socket);
    socket.port = port != 0 ? port : free_port();
    socket.sender = sender;
    socket.owner = Owner(proc_current());
    bound.insert(bound.begin(), &socket);
}

void udp_bind_random(udp_sock& socket, ip_addr sender)
{
    udp_bind(socket, sender, random_free_port());
}

uint16_t udp_local_port(const udp_sock& socket)
{
    return socket.port;
}

int udp_recv(udp_sock& socket, ByteSpan destination, udp_addr& addresses)
{
    while (socket.queue.empty()) {
        if (socket.mode == UdpMode::non_blocking || proc_current()->stop)
            return -1;
        proc_wait();
    }
    const udp_sock::Received oldest = std::move(socket.queue.front());
    socket.queue.pop_front();
    addresses = oldest.addresses;
    const size_t count = std::min(destination.size(), oldest.data.size());
    std::copy_n(oldest.data.begin(), count, destination.begin());
    return static_cast<int>(count);
}

int udp_send(const udp_addr& addresses, ByteView data)
{
    Datagram datagram = ip_newpacket(Protocol::udp, addresses.a);
    datagram.data.resize(udp_header_size + data.size());
    ByteWriter out(datagram.data);
    out.u16_be(addresses.port_b);
    out.u16_be(addresses.port_a);
    out.u16_be(datagram.data.size());
    out.u16_be(0);
    out.bytes(data);
    const uint16_t checksum = ip_cksum(datagram.data, pseudo_header_sum(datagram));
    set_word_at(datagram.data, udp_checksum_offset, udp_checksum_field(checksum));
    ip_send(std::move(datagram));
    return static_cast<int>(data.size());
}

void udp_reset()
{
    bound.clear();
    next_port = 0;
}

} // namespace kelo
