// The six interfaces of the IP stack: their settings and counters, and the way in and out through them.
#pragma once

#include "ip/datagram.h"
#include "ip/link_address.h"
#include "runtime/buffer.h"

namespace kelo {

// A received frame carries the number in its `control` field.
enum class Interface : uint8_t { netrom, slip, ax25, ether, ax25dg, local };

constexpr uint8_t pid_vj_compressed = 0x06;
constexpr uint8_t pid_vj_uncompressed = 0x07;
constexpr uint8_t pid_arp = 0xCD;

enum class SendResult { sent = 0, no_link = -1, queue_full = -2, too_long = -3 };

// What one type of interface does. The defaults are those of an interface that is down.
struct iface_ops {
    uint8_t arp_address_length = 0;
    uint8_t arp_hardware_type = 11;

    // Broadcasts an ARP packet; null where there is no ARP.
    void (*arp_send)(int port, ByteView packet) = nullptr;

    // May let other processes run.
    SendResult (*send)(int port, const hwaddr& to, uint8_t pid, ByteView packet) = nullptr;

    hwaddr (*parse_addr)(std::string_view text) = [](std::string_view) { return hwaddr(); };
    std::string (*format_addr)(const hwaddr& address) = [](const hwaddr&) { return std::string("-"); };
    hwaddr (*own_addr)() = [] { return hwaddr_of_device("-"); };
    hwaddr (*rx_srcaddr)(const buffer& frame) = [](const buffer&) { return hwaddr(); };
    hwaddr (*rx_dstaddr)(const buffer& frame) = [](const buffer&) { return hwaddr(); };
    std::optional<hwaddr> (*mcast_addr)(ip_addr group) = [](ip_addr) { return std::optional(hwaddr()); };

    // False where the link knows no groups.
    bool (*join)(ip_addr group) = [](ip_addr) { return false; };
    bool (*leave)(ip_addr group) = [](ip_addr) { return false; };
};

struct InterfaceCounters {
    uint32_t rx_datagrams = 0;
    uint32_t tx_datagrams = 0;
    uint32_t rx_bytes = 0;
    uint32_t tx_bytes = 0;
    uint32_t bytes_at_last_rate = 0;
    uint32_t bit_rate = 0;
};

struct iface {
    std::string_view name;
    const iface_ops* ops;
    uint16_t mtu;
    uint16_t max_mtu;
    uint16_t arp_lifetime; // in minutes
    uint16_t link_protocol;
    bool learn_arp;
    uint8_t port = 0;
    InterfaceCounters counters = {};
};

// The row of an interface.
iface& netif(Interface number);

// The interface with this name, whatever the case.
std::optional<Interface> iface_lookup(std::string_view name);

// Brings up the interfaces that have a link layer.
void netif_start();

// Sends a routed datagram, in fragments if need be, and reports a failure to its source. May let other processes run.
void netif_output(const hwaddr& to, Interface number, const Datagram& datagram);

// Hands one packet to the interface's link layer and logs a failure. May let other processes run.
SendResult netif_send(const hwaddr& to, Interface number, uint8_t pid, ByteView packet);

// Counts a received datagram.
void netif_input(Interface number, const Datagram& datagram);

// Recomputes the bit rates, if the last time is long enough ago.
void netif_rates();

// Offers the modules a frame that came in on an interface; it is freed when none takes it.
void netif_deliver(OwnedBuffer frame, Interface number);

// Takes a datagram from the SLIP driver on the named device. It is lost when buffers are short.
void netif_deliver_slip(ByteView datagram, std::string_view device);

// The `ifconf` command.
void cmd_ifconf(std::string_view arguments);

// Gives every interface its built-in settings, counters and rates again.
void netif_reset();

} // namespace kelo
