#include "ip/interface.h"

#include "ax25/frame.h"
#include "ax25/hooks.h"
#include "command/module.h"
#include "command/parameters.h"
#include "ip/compression.h"
#include "ip/icmp.h"
#include "ip/link_interfaces.h"
#include "ip/packet_chain.h"
#include "ip/trace.h"
#include "os/clock.h"
#include "runtime/log.h"
#include "runtime/muldiv.h"
#include "runtime/text.h"
#include "runtime/user.h"

namespace kelo {
namespace {

static_assert(Interface{came_over_link} == Interface::ax25 && Interface{came_as_datagram} == Interface::ax25dg);

constexpr uint16_t ethertype_ip = 0x0800;
constexpr uint16_t min_mtu = 236;
constexpr uint16_t max_arp_lifetime = 57600;
constexpr uint32_t min_rate_interval_ms = 50'000;

// All but the one that marks the node's own datagrams.
constexpr std::array link_interfaces{Interface::netrom, Interface::slip, Interface::ax25, Interface::ether,
                                     Interface::ax25dg};

SendResult send_while_down(int, const hwaddr&, uint8_t, ByteView packet)
{
    netlog("Network interface down");
    if (const auto datagram = parse_datagram(packet))
        icmp_error(icmp_host_unreachable, *datagram);
    return SendResult::sent;
}

constinit const iface_ops down_ops{.send = send_while_down};

// Name, operations, MTU and its limit, ARP lifetime, link protocol, whether senders are learned.
constexpr std::array<iface, 6> built_in_interfaces{{
    {"NETROM", &down_ops, 236, 236, 60, 0, true},
    {"SLIP", &down_ops, 8192, 32768, 60, 0, true},
    {"AX25", &down_ops, 8192, 32768, 60, pid_ip, true},
    {"ETHER", &down_ops, 1500, 1500, 10, ethertype_ip, false},
    {"AX25DG", &down_ops, 256, 256, 60, pid_ip, true},
    {"LOCAL", &down_ops, 256, 256, 0, pid_ip, false},
}};

std::array<iface, 6> interfaces = built_in_interfaces;
uint32_t rates_computed_at = 0;

void netif_fragment(const hwaddr& to, Interface number, const Datagram& whole)
{
    const iface& row = netif(number);
    const ip_header& header = whole.header;
    if (header.fragment & ip_dont_fragment) {
        netlog("%j: DF set and fragmentation needed for %s", header.source, row.name);
        icmp_error(icmp_fragmentation_needed, whole, row.mtu);
        return;
    }
    if (header.fragment_offset() + whole.size() > ip_max_datagram)
        return;

    const size_t room = (row.mtu - header.size()) / ip_fragment_unit * ip_fragment_unit;
    size_t offset = header.fragment_offset();
    for (ByteReader rest(whole.data); !rest.empty(); offset += room) {
        const ByteView data = rest.bytes(std::min(room, rest.remaining()));
        Datagram piece{header, {data.begin(), data.end()}};
        piece.header.fragment = offset / ip_fragment_unit;
        if (!rest.empty() || header.more_fragments())
            piece.header.fragment |= ip_more_fragments;
        trace_sent(piece, number, to);
        netif_send(to, number, pid_ip, wire_bytes(piece));
    }
}

void print_interfaces()
{
    user_printf("%-10.10s %5.5s %6s %6s %6s %6s %6s %8s\n", "Interface", "State", "mtu", "tx", "rx", "tx", "rx",
                "Bit/s");
    for (const Interface number : link_interfaces) {
        const iface& row = netif(number);
        const InterfaceCounters& count = row.counters;
        user_printf("%-10.10s %5.5s %6u %6u %6u    %n   %n%8lu\n", row.name, netif_type_ops(number) ? "up" : "down",
                    row.mtu, count.tx_datagrams, count.rx_datagrams, count.tx_bytes, count.rx_bytes, count.bit_rate);
    }
    user_printf("\n");
}

} // namespace

iface& netif(Interface number)
{
    return interfaces[static_cast<size_t>(number)];
}

std::optional<Interface> iface_lookup(std::string_view name)
{
    const auto row = std::ranges::find_if(interfaces, [&](const iface& it) { return equals_nocase(it.name, name); });
    if (row == interfaces.end())
        return std::nullopt;
    return static_cast<Interface>(row - interfaces.begin());
}

void netif_start()
{
    rates_computed_at = msclock();
    for (const Interface number : link_interfaces) {
        const iface_ops* ops = netif_type_ops(number);
        if (ops)
            netif(number).ops = ops;
        netlog("Interface %-10s%s", netif(number).name, ops ? "UP" : "DOWN");
    }
}

void netif_output(const hwaddr& to, Interface number, const Datagram& datagram)
{
    iface& row = netif(number);
    if (datagram.size() > row.mtu)
        return netif_fragment(to, number, datagram);

    trace_sent(datagram, number, to);
    const LinkPacket packet = cslip_output(datagram, to, number);
    const SendResult result = netif_send(to, number, packet.pid, packet.bytes);
    if (result != SendResult::sent)
        return icmp_error(result == SendResult::queue_full ? icmp_source_quench : icmp_host_unreachable, datagram);
    ++row.counters.tx_datagrams;
    row.counters.tx_bytes += datagram.size();
}

SendResult netif_send(const hwaddr& to, Interface number, uint8_t pid, ByteView packet)
{
    const iface& row = netif(number);
    const SendResult result = row.ops->send(row.port, to, pid, packet);
    if (result != SendResult::sent)
        netlog("Netwrite to %s returned %d", row.name, result);
    return result;
}

void netif_input(Interface number, const Datagram& datagram)
{
    ++netif(number).counters.rx_datagrams;
    netif(number).counters.rx_bytes += datagram.size();
}

void netif_rates()
{
    const uint32_t elapsed_ms = msclock() - rates_computed_at;
    if (elapsed_ms <= min_rate_interval_ms)
        return;
    rates_computed_at += elapsed_ms;
    for (const Interface number : link_interfaces) {
        InterfaceCounters& count = netif(number).counters;
        const uint32_t total = count.tx_bytes + count.rx_bytes;
        count.bit_rate = muldiv(total - count.bytes_at_last_rate, 8 * ms_per_second, elapsed_ms);
        count.bytes_at_last_rate = total;
    }
}

void netif_deliver(OwnedBuffer frame, Interface number)
{
    frame->control = static_cast<uint8_t>(number);
    buffer* offered = frame.release();
    if (!plug_hook(offered))
        buf_discard(offered);
}

void netif_deliver_slip(ByteView datagram, std::string_view device)
{
    OwnedBuffer frame = received_chain(datagram, pid_ip, transit_reserve);
    if (!frame)
        return;
    ByteWriter address_area(frame->data);
    write_hwaddr(address_area, hwaddr_of_device(device));
    netif_deliver(std::move(frame), Interface::slip);
}

void cmd_ifconf(std::string_view arguments)
{
    const std::string_view name = nexttok(arguments);
    if (name.empty())
        return print_interfaces();
    const auto number = iface_lookup(name);
    if (!number) {
        user_printf("Unknown Interface '%s'\n", name);
        return;
    }
    iface& row = netif(*number);
    const std::array<param_row, 2> parameters{{
        {"arptout", &row.arp_lifetime, 1, max_arp_lifetime, "ARP Timeout [min]"},
        {"mtu", &row.mtu, min_mtu, row.max_mtu, "Maximum Transmission Unit"},
    }};
    param_cmd(skipwhite(arguments), parameters);
}

void netif_reset()
{
    interfaces = built_in_interfaces;
    rates_computed_at = 0;
}

} // namespace kelo
