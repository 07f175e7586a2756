#include "ip/forwarding.h"

#include "command/module.h"
#include "ip/arp.h"
#include "ip/checksum.h"
#include "ip/compression.h"
#include "ip/icmp.h"
#include "ip/multicast.h"
#include "ip/packet_chain.h"
#include "ip/reassembly.h"
#include "ip/settings.h"
#include "ip/trace.h"
#include "ip/translation.h"
#include "runtime/log.h"

namespace kelo {
namespace {

constexpr ip_addr broadcast_address = ip_addr::from_number(UINT32_MAX);

// How a frame came in.
struct Arrival {
    Interface interface;
    uint8_t port;
    hwaddr from;
    hwaddr to;
    size_t framing; // the bytes that the frame's length counts besides its packet
};

Arrival arrival_of(const buffer& frame)
{
    const Interface interface{frame.control};
    const iface_ops& ops = *netif(interface).ops;
    return {interface, frame.port, ops.rx_srcaddr(frame), ops.rx_dstaddr(frame),
            frame.info_offset() + check_bytes_size};
}

void log_fault(ByteView bytes, const Arrival& arrival)
{
    const DatagramFault fault = ip_check(bytes);
    if (fault == DatagramFault::length) {
        netlog("IP Length error %s. IP Header: %d Frame %d", netif(arrival.interface).name,
               word_at(bytes, ip_length_offset), bytes.size() + arrival.framing);
    } else if (fault == DatagramFault::checksum) {
        ByteReader source(bytes.subspan(ip_source_offset));
        netlog("%j: checksum wrong %02x", take_ip_addr(source), bytes.front());
    }
}

std::optional<Datagram> datagram_in(const LinkPacket& packet, const Arrival& arrival)
{
    const bool compressed = needs_decompression(packet);
    auto datagram = compressed ? cslip_input(packet, arrival.from, arrival.interface) : parse_datagram(packet.bytes);
    if (!datagram && compressed)
        netlog("Decompression failed");
    else if (!datagram)
        log_fault(packet.bytes, arrival);
    return datagram;
}

// False when no module knows the protocol.
bool offer_to_transport(const Datagram& datagram, uint8_t pid)
{
    buffer* chain = received_chain(wire_bytes(datagram), pid, transit_reserve).release();
    if (!chain)
        return true;
    chain->kind = transport_kind;
    if (plug_hook(chain))
        return true;
    buf_discard(chain);
    return false;
}

void ip_local(const Datagram& datagram)
{
    const Protocol protocol = datagram.header.protocol;
    if (protocol == Protocol::icmp)
        return icmp_input(datagram);
    const bool known = protocol == Protocol::tcp || protocol == Protocol::udp;
    if (!known || !offer_to_transport(datagram, protocol == Protocol::tcp ? pid_for_tcp : pid_for_udp))
        icmp_error(icmp_protocol_unreachable, datagram);
}

void deliver(Datagram datagram)
{
    if (!datagram.header.is_fragment())
        ip_local(datagram);
    else if (const auto whole = reasm_add(std::move(datagram)))
        ip_local(*whole);
}

hop next_hop(ip_addr destination)
{
    if (!ip_settings.routes_before_arp && arp_best(destination))
        return {destination};
    return ip_route_lookup(destination);
}

void forward(Datagram datagram, const Arrival& arrival)
{
    ip_header& header = datagram.header;
    if (header.ttl <= 1) {
        netlog("%j: lifetime exceeded - frame discarded", header.source);
        return icmp_error(icmp_ttl_exceeded, datagram);
    }
    --header.ttl;
    if (is_multicast(header.destination))
        return mcroute_forward(datagram, arrival.interface, arrival.to);
    const hop next = next_hop(header.destination);
    arp_resolve(next, std::move(datagram));
}

void route(Datagram datagram, const Arrival& arrival)
{
    trace_received(datagram, arrival.interface, arrival.from, arrival.port);
    if (datagram.header.destination == broadcast_address)
        return;
    netif_input(arrival.interface, datagram);
    if (netif(arrival.interface).learn_arp)
        arp_learn(datagram.header.source, arrival.interface, arrival.from);

    iptrans_apply(datagram);
    if (datagram.header.destination.is_none())
        return;
    if (datagram.header.destination == ip_settings.own_address)
        deliver(std::move(datagram));
    else
        forward(std::move(datagram), arrival);
}

} // namespace

void ip_route_frame(OwnedBuffer frame)
{
    const Arrival arrival = arrival_of(*frame);
    const LinkPacket packet{frame->pid(), received_bytes(*frame)};
    frame.reset();
    if (packet.pid == pid_arp)
        arp_input(packet.bytes, arrival.interface);
    else if (auto datagram = datagram_in(packet, arrival))
        route(std::move(*datagram), arrival);
}

} // namespace kelo
