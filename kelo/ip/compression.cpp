#include "ip/compression.h"

#include "ax25/frame.h"
#include "command/subcommand.h"
#include "ip/vj.h"
#include "runtime/text.h"
#include "runtime/user.h"

#include <memory>

namespace kelo {
namespace {

constexpr uint16_t permanent = 0;
constexpr uint16_t learned_lifetime_s = 3600;
constexpr size_t max_learned_peers = 128;

struct cslip_peer {
    Interface interface;
    hwaddr address;
    bool pid_mode; // a packet's type travels in the protocol identifier, not in its first byte
    uint16_t timer = permanent;
    std::unique_ptr<vj_state> state = std::make_unique<vj_state>();
};

// By interface and address.
std::vector<cslip_peer> peers;

bool can_compress(Interface interface)
{
    return interface == Interface::netrom || interface == Interface::slip || interface == Interface::ax25;
}

// A neighbour that is entered without digipeaters is the same one over any.
cslip_peer* find_peer(const hwaddr& address, Interface interface)
{
    const auto found = std::ranges::find_if(peers, [&](const cslip_peer& peer) {
        return peer.interface == interface && address.starts_with(peer.address.view());
    });
    return found == peers.end() ? nullptr : &*found;
}

void add_peer(cslip_peer peer)
{
    const auto key = [](const cslip_peer& it) { return std::pair(it.interface, it.address.bytes); };
    const auto place = std::ranges::lower_bound(peers, key(peer), {}, key);
    peers.insert(place, std::move(peer));
}

uint8_t pid_of(VjType type)
{
    if (type == VjType::ip)
        return pid_ip;
    return type == VjType::compressed_tcp ? pid_vj_compressed : pid_vj_uncompressed;
}

VjType type_of(const LinkPacket& packet)
{
    const uint8_t first = ByteReader(packet.bytes).u8();
    if (packet.pid == pid_vj_compressed || first >= static_cast<uint8_t>(VjType::compressed_tcp))
        return VjType::compressed_tcp;
    if (packet.pid == pid_vj_uncompressed || first >= static_cast<uint8_t>(VjType::uncompressed_tcp))
        return VjType::uncompressed_tcp;
    return VjType::ip;
}

std::optional<Datagram> cslip_learn(const LinkPacket& packet, const hwaddr& from, Interface interface)
{
    cslip_peer newcomer{interface, from, packet.pid != pid_ip, learned_lifetime_s};
    std::optional<Datagram> datagram = vj_uncompress(packet.bytes, type_of(packet), *newcomer.state);
    if (datagram && peers.size() < max_learned_peers)
        add_peer(std::move(newcomer));
    return datagram;
}

std::optional<cslip_peer> parse_peer(std::string_view arguments)
{
    const std::string_view address = nexttok(arguments);
    const auto interface = iface_lookup(nexttok(arguments));
    if (!interface || !can_compress(*interface)) {
        user_printf("<MACADR> <INTERFACE>\n");
        return std::nullopt;
    }
    return cslip_peer{*interface, netif(*interface).ops->parse_addr(address), interface == Interface::ax25};
}

void add_command(std::string_view arguments)
{
    std::optional<cslip_peer> named = parse_peer(arguments);
    if (!named)
        return;
    if (cslip_peer* known = find_peer(named->address, named->interface))
        known->timer = permanent;
    else
        add_peer(std::move(*named));
}

void delete_command(std::string_view arguments)
{
    const std::optional<cslip_peer> named = parse_peer(arguments);
    if (cslip_peer* known = named ? find_peer(named->address, named->interface) : nullptr)
        known->timer = 1;
}

void list_command(std::string_view)
{
    user_printf("%-10.10s%-8.8s%6s%6s%6s%6s%6s%6s%6s%6s%6s\n", "Adr", "Iface", "time", "outp", "comp", "sear", "miss",
                "uncom", "incom", "errin", "toss");
    for (size_t row = 0; row < peers.size(); ++row) {
        const cslip_peer& peer = peers[row];
        const iface& link = netif(peer.interface);
        const VjStatistics& count = peer.state->statistics;
        user_printf("%-10.10s%-8.8s%c%5u%6ld%6ld%6ld%6ld%6ld%6ld%6ld%6ld\n", link.ops->format_addr(peer.address),
                    link.name, peer.pid_mode ? 'p' : ' ', peer.timer, count.packets_out, count.compressed_out,
                    count.searches, count.misses, count.uncompressed_in, count.compressed_in, count.errors_in,
                    count.tossed);
    }
}

constexpr auto subcommands = std::to_array<subcmd_row>({
    {"add", add_command, "add CSLIP interface"},
    {"delete", delete_command, "delete CSLIP interface"},
    {"list", list_command, "list CSLIP interfaces"},
});

} // namespace

LinkPacket cslip_output(const Datagram& datagram, const hwaddr& to, Interface interface)
{
    const cslip_peer* peer = find_peer(to, interface);
    if (!peer)
        return {pid_ip, wire_bytes(datagram)};
    auto [type, bytes] = vj_compress(datagram, *peer->state);
    if (peer->pid_mode)
        return {pid_of(type), std::move(bytes)};
    bytes.front() |= static_cast<uint8_t>(type);
    return {pid_ip, std::move(bytes)};
}

bool needs_decompression(const LinkPacket& packet)
{
    return packet.pid != pid_ip || ByteReader(packet.bytes).u8() >> 4 != ip_version;
}

std::optional<Datagram> cslip_input(const LinkPacket& packet, const hwaddr& from, Interface interface)
{
    if (!can_compress(interface) || type_of(packet) == VjType::ip)
        return std::nullopt;
    cslip_peer* peer = find_peer(from, interface);
    if (!peer)
        return cslip_learn(packet, from, interface);
    std::optional<Datagram> datagram = vj_uncompress(packet.bytes, type_of(packet), *peer->state);
    if (datagram && peer->timer != permanent)
        peer->timer = learned_lifetime_s;
    return datagram;
}

void cslip_sweep(uint32_t seconds)
{
    std::erase_if(peers, [&](const cslip_peer& peer) { return peer.timer != permanent && peer.timer <= seconds; });
    for (cslip_peer& peer : peers)
        if (peer.timer != permanent)
            peer.timer -= seconds;
}

void cmd_comph(std::string_view arguments)
{
    subcmd_exec(subcommands, arguments);
}

void cslip_reset()
{
    peers.clear();
}

} // namespace kelo
