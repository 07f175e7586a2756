#include "ip/link_interfaces.h"

#include "ax25/frame.h"
#include "ax25/link_table.h"
#include "ax25/requests.h"
#include "ip/packet_chain.h"
#include "netrom/network.h"
#include "netrom/ui_queue.h"
#include "port/device.h"
#include "runtime/log.h"
#include "session/ax25_endpoint.h"
#include "session/hooks.h"

namespace kelo {
namespace {

constexpr uint8_t arp_hardware_netrom = 0;
constexpr uint8_t arp_hardware_ax25 = 3;
constexpr uint8_t arp_hardware_slip = 9;

// Packs a packet for a link layer. `take` says whether it has taken over the chain.
template <class Take>
SendResult hand_over(ByteView packet, uint8_t pid, SendResult if_refused, Take take)
{
    buffer* chain = packet_chain(packet, pid, transit_reserve).release();
    if (!chain)
        return SendResult::queue_full;
    if (take(chain))
        return SendResult::sent;
    buf_discard(chain);
    return if_refused;
}

hwaddr own_call()
{
    return hwaddr_of_call(l2_mycall());
}

std::optional<hwaddr> no_multicast(ip_addr)
{
    return std::nullopt;
}

// The way back to the sender, as far as two digipeaters lead.
hwaddr ax25_sender(const buffer& frame)
{
    const ax25_path path = frame_path(frame);
    hwaddr address = hwaddr_of_call(path.source);
    if (path.digi_count >= 1)
        hwaddr_add_call(address, path.digis().back());
    if (path.digi_count >= 2)
        hwaddr_add_call(address, path.digis().front());
    return address;
}

SendResult netrom_send(int, const hwaddr& to, uint8_t pid, ByteView packet)
{
    if (packet.size() > max_info_length) {
        netlog("!NetROM Frame segmented");
        return SendResult::too_long;
    }
    return hand_over(packet, pid, SendResult::no_link,
                     [&](buffer* datagram) { return nr_sendip(datagram, hwaddr_calls(to).front()) == 0; });
}

hwaddr netrom_sender(const buffer& frame)
{
    return hwaddr_of_call(ax25_read_addr(std::span(frame.data).subspan<ax25_addr_size, ax25_addr_size>()));
}

SendResult slip_send(int, const hwaddr& to, uint8_t pid, ByteView packet)
{
    return hand_over(packet, pid, SendResult::no_link,
                     [&](buffer* chain) { return slip_devsend(chain, hwaddr_device(to)); });
}

// A line has two ends, and its device names both.
hwaddr slip_line(const buffer& frame)
{
    ByteReader address_area(frame.data);
    return take_hwaddr(address_area);
}

// The digipeaters in front of a station that FlexNet reaches are left for it to find.
std::vector<ax25_addr> digipeaters_to_use(const std::vector<ax25_addr>& calls)
{
    const auto flexnet_reaches = [](const ax25_addr& call) {
        return flexnet_hooks.fdest_time(call) < flexnet_unreachable;
    };
    if (calls.size() == 1 || flexnet_reaches(calls.front()))
        return {};
    if (flexnet_reaches(calls.back()))
        return {calls.back()};
    return {calls.begin() + 1, calls.end()};
}

// The connected link to a station, or else a new one; not locked.
l2link* link_to(const std::vector<ax25_addr>& calls)
{
    if (const LockedLink connected = l2_findlink(calls.front(), l2_mycall(), true))
        return connected.get();
    std::vector<CallText> texts{ax25_ntoa(calls.front())};
    for (const ax25_addr& digi : digipeaters_to_use(calls))
        texts.push_back(ax25_ntoa(digi));
    const std::vector<std::string_view> words(texts.begin(), texts.end());
    return l2sap_connect({.target = calls.front(),
                          .source = l2_mycall(),
                          .own_call = l2_mycall(),
                          .owner = netrom_hooks.router_process(),
                          .words = words});
}

SendResult ax25_if_send(int, const hwaddr& to, uint8_t pid, ByteView packet)
{
    l2link* link = link_to(hwaddr_calls(to));
    if (!link)
        return SendResult::no_link;
    return hand_over(packet, pid, SendResult::queue_full, [link](buffer* chain) { return l2_sendip(*link, chain); });
}

// A whole frame as it goes on the air, for a packet that fits one. Null unless `reserve` buffers stay free.
buffer* ui_frame(int port, const hwaddr& to, uint8_t pid, ByteView packet, unsigned reserve)
{
    buffer* frame = sgetbuf(reserve);
    if (!frame)
        return nullptr;
    const std::vector<ax25_addr> calls = hwaddr_calls(to);
    ax25_path path{.dest = calls.front(), .source = ax25_copy(l2_mycall())};
    for (const ax25_addr& digi : std::span(calls).subspan(1))
        path.add_digi(digi);
    build_ui_frame(*frame, port, path, pid, packet);
    return frame;
}

SendResult ui_send(int port, const hwaddr& to, uint8_t pid, ByteView packet)
{
    if (packet.size() > max_info_length) {
        netlog("!DG Frame too long %d", packet.size());
        return SendResult::too_long;
    }
    buffer* frame = ui_frame(port, to, pid, packet, transit_reserve);
    if (!frame)
        return SendResult::queue_full;
    nr_uisend(frame, true);
    return SendResult::sent;
}

void ui_arp_send(int port, ByteView packet)
{
    if (buffer* frame = ui_frame(port, hwaddr_of_call(broadcast_call()), pid_arp, packet, new_packet_reserve))
        nr_uisend(frame, false);
}

constinit const iface_ops netrom_ops{
    .arp_address_length = ax25_addr_size,
    .arp_hardware_type = arp_hardware_netrom,
    .send = netrom_send,
    .parse_addr = parse_calls,
    .format_addr = format_calls,
    .own_addr = own_call,
    .rx_srcaddr = netrom_sender,
    .rx_dstaddr = [](const buffer&) { return own_call(); },
    .mcast_addr = no_multicast,
};

constinit const iface_ops slip_line_ops{
    .arp_address_length = ax25_addr_size,
    .arp_hardware_type = arp_hardware_slip,
    .send = slip_send,
    .parse_addr = hwaddr_of_device,
    .format_addr = [](const hwaddr& address) { return formatted("%-7.7s", hwaddr_device(address)); },
    .own_addr = [] { return hwaddr_of_device("-------"); },
    .rx_srcaddr = slip_line,
    .rx_dstaddr = slip_line,
    .mcast_addr = no_multicast,
};

constinit const iface_ops ax25_link_ops{
    .arp_address_length = ax25_addr_size,
    .arp_hardware_type = arp_hardware_ax25,
    .arp_send = ui_arp_send,
    .send = ax25_if_send,
    .parse_addr = parse_calls,
    .format_addr = format_calls,
    .own_addr = own_call,
    .rx_srcaddr = ax25_sender,
    .rx_dstaddr = [](const buffer&) { return own_call(); },
    .mcast_addr = no_multicast,
};

constinit const iface_ops ax25_ui_ops{
    .arp_address_length = ax25_addr_size,
    .arp_hardware_type = arp_hardware_ax25,
    .arp_send = ui_arp_send,
    .send = ui_send,
    .parse_addr = parse_calls,
    .format_addr = format_calls,
    .own_addr = own_call,
    .rx_srcaddr = ax25_sender,
    .rx_dstaddr = [](const buffer& frame) { return hwaddr_of_call(frame_path(frame).dest); },
    .mcast_addr = [](ip_addr) { return std::optional(hwaddr_of_call(broadcast_call())); },
};

} // namespace

const iface_ops* netif_type_ops(Interface number)
{
    switch (number) {
    case Interface::netrom:
        return &netrom_ops;
    case Interface::slip:
        return &slip_line_ops;
    case Interface::ax25:
        return &ax25_link_ops;
    case Interface::ax25dg:
        return &ax25_ui_ops;
    default:
        return nullptr;
    }
}

ax25_addr broadcast_call()
{
    return ax25_aton("QST");
}

} // namespace kelo
