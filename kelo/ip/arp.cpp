#include "ip/arp.h"

#include "ax25/link_table.h"
#include "ip/icmp.h"
#include "ip/settings.h"
#include "netrom/node_table.h"
#include "runtime/log.h"

#include <utility>

namespace kelo {
namespace {

constexpr uint16_t operation_request = 1;
constexpr uint16_t operation_reply = 2;
constexpr uint8_t ip_addr_size = 4;
constexpr size_t size_without_link_addresses = 16;

struct ArpPacket {
    uint16_t operation = 0;
    hwaddr sender_link = {};
    ip_addr sender = {};
    hwaddr target_link = {};
    ip_addr target = {};
};

// Only AX.25 carries ARP, so a link address is a call.
std::optional<ArpPacket> read_packet(ByteView bytes, const iface& row)
{
    ByteReader reader(bytes);
    reader.skip(4);
    const bool usual_lengths = reader.u8() == row.ops->arp_address_length && reader.u8() == ip_addr_size;
    const ArpPacket packet{reader.u16_be(), hwaddr_of_call(ax25_take_addr(reader)), take_ip_addr(reader),
                           hwaddr_of_call(ax25_take_addr(reader)), take_ip_addr(reader)};
    return usual_lengths && reader.ok() ? std::optional(packet) : std::nullopt;
}

Bytes packet_bytes(const ArpPacket& packet, const iface& row)
{
    const uint8_t link_length = row.ops->arp_address_length;
    Bytes bytes(size_without_link_addresses + 2 * link_length);
    ByteWriter out(bytes);
    out.u16_be(row.ops->arp_hardware_type);
    out.u16_be(row.link_protocol);
    out.u8(link_length);
    out.u8(ip_addr_size);
    out.u16_be(packet.operation);
    out.bytes(ByteView(packet.sender_link.bytes).first(link_length));
    out.bytes(packet.sender.bytes);
    out.bytes(ByteView(packet.target_link.bytes).first(link_length));
    out.bytes(packet.target.bytes);
    return bytes;
}

void arp_request(ip_addr address, Interface interface)
{
    const iface& row = netif(interface);
    const ArpPacket request{operation_request, row.ops->own_addr(), ip_settings.own_address, {}, address};
    row.ops->arp_send(row.port, packet_bytes(request, row));
}

void learn_sender(const ArpPacket& packet, Interface interface)
{
    arp_enter(packet.sender, interface, packet.sender_link, arp_lifetime_s(interface));
}

void answer(const ArpPacket& request, Interface interface)
{
    const arp_entry* proxied = arp_find(request.target, interface);
    if (request.target != ip_settings.own_address && !(proxied && proxied->published))
        return;
    learn_sender(request, interface);
    const arp_entry* asker = arp_lookup(request.sender, interface);
    if (!asker)
        return;
    const iface& row = netif(interface);
    const ArpPacket reply{operation_reply, row.ops->own_addr(), request.target, request.sender_link, request.sender};
    netif_send(hwaddr(asker->link_address), interface, pid_arp, packet_bytes(reply, row));
}

void send_through(arp_entry& entry, Datagram datagram)
{
    if (entry.state == ArpState::pending)
        return arp_queue(entry, std::move(datagram));
    ++entry.uses;
    netif_output(hwaddr(entry.link_address), entry.interface, datagram);
}

// An unanswered entry lives as many seconds as a learned one lives minutes.
void ask_for(ip_addr address, Interface interface, Datagram datagram)
{
    arp_entry* entry = arp_add({.address = address,
                                .interface = interface,
                                .state = ArpState::pending,
                                .timer = netif(interface).arp_lifetime});
    if (!entry || entry->state != ArpState::pending)
        return;
    arp_queue(*entry, std::move(datagram));
    arp_request(address, interface);
}

// The other NetROM node that advertises a network with this address.
std::optional<hwaddr> netrom_gateway(ip_addr address)
{
    ax25_addr node;
    if (nr_ipnode(address, node) == 0 || ax25_cmp(node, l2_mycall()))
        return std::nullopt;
    return hwaddr_of_call(node);
}

void retire_others(ip_addr address, const arp_entry& kept)
{
    for (arp_entry& entry : arp_entries(address)) {
        if (&entry == &kept || entry.is_permanent())
            continue;
        entry.state = ArpState::retired;
        entry.timer = 1;
    }
}

} // namespace

void arp_resolve(const hop& next, Datagram datagram)
{
    if (arp_entry* entry = next.interface ? arp_lookup(next.address, *next.interface) : arp_best(next.address))
        return send_through(*entry, std::move(datagram));
    if (next.interface && netif(*next.interface).ops->arp_send)
        return ask_for(next.address, *next.interface, std::move(datagram));
    if (const auto node = next.interface ? std::nullopt : netrom_gateway(next.address))
        return netif_output(*node, Interface::netrom, datagram);
    netlog("No ARP for %j", next.address);
    icmp_error(icmp_host_unreachable, datagram);
}

void arp_enter(ip_addr address, Interface interface, const hwaddr& link_address, int32_t timer)
{
    arp_entry* entry = arp_add({.address = address,
                                .interface = interface,
                                .state = ArpState::resolved,
                                .timer = timer,
                                .link_address = link_address});
    if (!entry)
        return;
    for (Datagram& datagram : std::exchange(entry->waiting, {}))
        arp_resolve({address, interface}, std::move(datagram));
}

int32_t arp_lifetime_s(Interface interface)
{
    return netif(interface).arp_lifetime * 60;
}

void arp_learn(ip_addr sender, Interface interface, const hwaddr& link_address)
{
    const hop way_back = ip_route_lookup(sender);
    arp_entry* gateway = way_back.interface ? arp_lookup(way_back.address, *way_back.interface) : nullptr;
    const ByteView station = ByteView(link_address.bytes).first(netif(interface).ops->arp_address_length);
    if (!gateway || !gateway->link_address.starts_with(station))
        return arp_enter(sender, interface, link_address, arp_lifetime_s(interface));

    if (!gateway->is_permanent()) {
        gateway->link_address = link_address;
        gateway->timer = arp_lifetime_s(gateway->interface);
    }
    retire_others(sender, *gateway);
}

void arp_input(ByteView bytes, Interface interface)
{
    const auto packet = read_packet(bytes, netif(interface));
    if (!packet)
        return;
    if (packet->operation == operation_request)
        answer(*packet, interface);
    else if (packet->operation == operation_reply)
        learn_sender(*packet, interface);
    else
        netlog("ARP op %d", packet->operation);
}

void arp_sweep(uint32_t seconds)
{
    for (const Datagram& datagram : arp_age(seconds))
        icmp_error(icmp_host_unreachable, datagram);

    std::vector<hop> unanswered;
    for (const arp_entry& entry : arp_entries())
        if (entry.state == ArpState::pending)
            unanswered.push_back({entry.address, entry.interface});
    for (const hop& open : unanswered)
        arp_request(open.address, *open.interface);
}

} // namespace kelo
