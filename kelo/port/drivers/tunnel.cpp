#include "port/drivers/tunnel.h"

#include "os/error.h"
#include "port/drivers/process.h"
#include "port/drivers/tunnel_peer.h"
#include "port/hooks.h"
#include "runtime/descriptor_io.h"
#include "runtime/log.h"

namespace kelo {
namespace {

enum class Carrier : std::uint8_t { udp = 17, raw_ip = ax25_over_ip };

constexpr size_t longest_datagram = 2048;
constexpr size_t rxproc_stack = 400;

// Layer 2 gets a turn after so many datagrams.
constexpr int datagrams_per_turn = 16;

constexpr size_t refresher_stack = 1000;
constexpr std::uint32_t refresh_pause_ms = 20'000;
constexpr std::uint32_t refresh_wait_ms = 120'000;

// A socket and its process, shared by the peers that have the same carrier and local port.
struct Receiver {
    int users = 0; // 0 marks a free record
    Carrier carrier = Carrier::udp;
    std::uint16_t localport = 0;
    Descriptor socket;
    DriverProcess process;
};

struct PeerRow {
    TunnelPeer* peer = nullptr;
    Receiver* receiver = nullptr;
    std::uint32_t heard = 0;      // datagrams since the last refresh
    std::uint32_t attachment = 0; // tells this peer from a later one on the same device
};

std::array<Receiver, tunnel_device_count> receivers;
std::array<PeerRow, tunnel_device_count> peer_table;
std::uint32_t attachments = 0;
pcb* refresher = nullptr;

// Looks up the peer's host. After a failure it keeps the address that it had.
bool axip_resolve_peer(PeerRow& row)
{
    const std::string host = row.peer->options.host;
    const std::uint32_t attachment = row.attachment;
    std::optional<ip_addr> address = ip_parse_addr(host);
    if (!address)
        address = port_hooks.resolve_host(host);
    if (!address) {
        netlog("Name %s not resolved", host);
        return false;
    }
    if (row.attachment != attachment)
        return false;
    row.peer->address = *address;
    return true;
}

// Follows peers whose addresses change: one that has gone silent is looked up again.
void refresh_addresses()
{
    while (!proc_ending()) {
        proc_sleep(refresh_pause_ms);
        proc_wait_ms(refresh_wait_ms);
        for (PeerRow& row : peer_table) {
            if (row.peer && row.heard == 0)
                axip_resolve_peer(row);
            row.heard = 0;
        }
    }
}

// Address translation may have changed the source port, so that only decides between peers at one address.
PeerRow* find_sender(const Receiver& receiver, SocketAddress from)
{
    PeerRow* same_host = nullptr;
    for (PeerRow& row : peer_table) {
        if (row.receiver != &receiver || row.peer->address.is_none() || row.peer->address.number() != from.host)
            continue;
        if (row.peer->options.remoteport == from.port)
            return &row;
        if (!same_host)
            same_host = &row;
    }
    return same_host;
}

ByteView ip_payload(ByteView datagram)
{
    ByteReader reader(datagram);
    reader.skip(datagram.empty() ? 0 : (datagram.front() & 0x0F) * sizeof(std::uint32_t));
    return reader.rest();
}

// False when no datagram could be read.
bool receive_datagram(Receiver& receiver)
{
    std::array<std::uint8_t, longest_datagram> area;
    SocketAddress from;
    const IoResult result = socket_receive(receiver.socket, area, from);
    if (result.status == IoStatus::failed)
        netlog("Receive Error: %s", os_error_text());
    if (result.status == IoStatus::failed || result.status == IoStatus::again)
        return false;

    ByteView datagram = ByteView(area).first(result.count);
    if (receiver.carrier == Carrier::raw_ip) {
        datagram = ip_payload(datagram);
        from.port = ax25_over_ip;
    }
    if (PeerRow* row = find_sender(receiver, from)) {
        ++row->heard;
        tunnel_receive(*row->peer, datagram);
    } else {
        netlog("%j unknown RX-Port: %d TX-Port: %d Prot %d", ip_addr::from_number(from.host), receiver.localport,
               from.port, receiver.carrier);
        proc_trigger(refresher);
    }
    return true;
}

void run_receiver(Receiver& receiver)
{
    while (!receiver.process.stopping()) {
        int allowance = os_waitread(receiver.socket.fd()) ? datagrams_per_turn : 0;
        while (allowance > 0 && receive_datagram(receiver))
            --allowance;
    }
    netlog("stopping...");
}

Descriptor open_socket(Carrier carrier, std::uint16_t localport)
{
    Descriptor socket = carrier == Carrier::udp ? udp_socket_open() : raw_socket_open(ax25_over_ip);
    if (!socket)
        user_printf("cannot create socket: %s\n", os_error_text());
    else if (carrier == Carrier::udp && !udp_socket_bind(socket, localport))
        user_printf("cannot bind address: %s\n", os_error_text());
    else
        return socket;
    return {};
}

// The receiver for that carrier and port, started if need be. Null, after printing the reason, when it cannot be.
Receiver* join_receiver(Carrier carrier, std::uint16_t localport)
{
    for (Receiver& receiver : receivers) {
        if (receiver.users > 0 && receiver.carrier == carrier && receiver.localport == localport) {
            ++receiver.users;
            return &receiver;
        }
    }

    const auto fresh = std::ranges::find(receivers, 0, &Receiver::users);
    if (fresh == receivers.end()) {
        user_printf("No more ports\n");
        return nullptr;
    }
    fresh->socket = open_socket(carrier, localport);
    if (!fresh->socket)
        return nullptr;
    fresh->users = 1;
    fresh->carrier = carrier;
    fresh->localport = localport;
    fresh->process.start<run_receiver>(carrier == Carrier::udp ? "AXUDP" : "AXIP", rxproc_stack, *fresh);
    if (!refresher || !refresher->exists)
        refresher = proc_new("AXIP dns", refresh_addresses, refresher_stack);
    return &*fresh;
}

void leave_receiver(Receiver& receiver)
{
    if (receiver.users == 1) {
        receiver.process.stop();
        receiver.socket.close();
    }
    --receiver.users;
}

template <Carrier carrier>
drv_instance* axip_attach(const AttachRequest& request)
{
    auto* peer = drv_new<TunnelPeer>(request);
    if (!peer)
        return nullptr;
    if (carrier == Carrier::raw_ip)
        peer->options.localport = peer->options.remoteport = ax25_over_ip;
    Receiver* receiver = join_receiver(carrier, peer->options.localport);
    if (!receiver) {
        mem_delete(peer);
        return nullptr;
    }

    peer->socket = &receiver->socket;
    PeerRow& row = peer_table[request.devnum];
    row = {peer, receiver, 0, ++attachments};
    if (axip_resolve_peer(row))
        tunnel_ask_baud(*peer);
    return peer;
}

void axip_detach(drv_instance* instance)
{
    const PeerRow row = std::exchange(peer_table[instance->devnum], {});
    mem_delete(row.peer);
    leave_receiver(*row.receiver);
}

bool axip_send(drv_instance* instance, int, ByteView frame)
{
    tunnel_send(static_cast<TunnelPeer&>(*instance), frame);
    return true;
}

template <Carrier carrier>
std::int32_t axip_getparam(drv_instance* instance, int subport, PortParam id)
{
    const auto& peer = static_cast<TunnelPeer&>(*instance);
    if (id != PortParam::status)
        return hwparam_get(peer.ports[subport], id);

    const std::string address = peer.address.is_none() ? "0.0.0.0" : ip_ntoa(peer.address);
    const std::string heading = carrier == Carrier::udp ? formatted("AXUDP l:%d P%d to %s:%d\n", peer.options.localport,
                                                                    peer.first, address, peer.options.remoteport)
                                                        : formatted("AXIP P%d to %s\n", peer.first, address);
    user_print(heading + tunnel_counters(peer));
    return 0;
}

void axip_setparam(drv_instance* instance, int, PortParam id, std::int32_t value)
{
    tunnel_set_parameter(static_cast<TunnelPeer&>(*instance), id, value);
}

template <Carrier carrier>
constexpr drv_ops operations{
    .attach = axip_attach<carrier>,
    .detach = axip_detach,
    .send = axip_send,
    .getparam = axip_getparam<carrier>,
    .setparam = axip_setparam,
};

} // namespace

const drv_ops axip_ops = operations<Carrier::raw_ip>;
const drv_ops axudp_ops = operations<Carrier::udp>;

void tunnel_reset()
{
    receivers = {};
    peer_table = {};
    refresher = nullptr;
}

} // namespace kelo
