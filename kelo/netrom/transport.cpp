#include "netrom/transport.h"

#include "ax25/call_list.h"
#include "ax25/frame.h"
#include "ax25/link_table.h"
#include "command/module.h"
#include "command/node_config.h"
#include "netrom/circuit_transfer.h"
#include "netrom/endpoint.h"
#include "netrom/network.h"
#include "netrom/node_table.h"
#include "netrom/record_route.h"
#include "netrom/work_queue.h"
#include "runtime/log.h"
#include "session/hooks.h"
#include "session/incoming.h"
#include "session/notice.h"

namespace kelo {
namespace {

constexpr size_t transport_stack = 800;
constexpr uint8_t netrom_interface = 0;

WorkQueue packets;

uint8_t agreed_window(uint8_t proposed)
{
    return std::clamp<uint8_t>(proposed, 1, node_config.transport.window);
}

// IP gets it as a frame that the origin has sent on the NETROM interface.
void take_datagram(OwnedBuffer packet, const nr_header& header)
{
    set_information(*packet, pid_ip, packet_data(*packet));
    ax25_write_path(packet->data, {.dest = header.destination, .source = header.origin});
    packet->control = netrom_interface;
    packet->chained = true;
    if (pid_dispatch(packet.get()))
        packet.release();
}

void take_network_packet(OwnedBuffer packet, const nr_header& header)
{
    const ByteView data = packet_data(*packet);
    if (header.is_for(network_service::ip)) {
        take_datagram(std::move(packet), header);
    } else if (header.is_for(network_service::record_route)) {
        user_notify(header.tag(), recorded_route_text(data));
    } else if (header.is_for(network_service::text)) {
        netlog_reset();
        netlog("!%a: %-1.40s", header.origin, ByteReader(data).text(data.size()));
    } else {
        netlog("Illegal Frame received from %a", header.origin);
    }
}

void refuse_without_circuit(const nr_header& request, uint8_t window)
{
    netlog("Connect Request fm %a rejected", request.origin);
    netlog("NAK to not existing cirquit");
    nr_header refusal = transport_header(Opcode::connect_ack, request.origin, node_ttl(request.origin));
    refusal.circuit = request.circuit;
    refusal.flags = flag_choke;
    nr_localsend(make_packet(usual_reserve, refusal, {&window, 1}));
}

l4_circuit* circuit_requested_before(const nr_header& request)
{
    const auto found = std::ranges::find_if(l4_circuits(), [&](const l4_circuit& circuit) {
        return circuit.in_use() && circuit.remote == request.circuit && ax25_cmp(circuit.remote_node, request.origin);
    });
    return found == l4_circuits().end() ? nullptr : &*found;
}

void answer_again(l4_circuit& circuit)
{
    if (circuit.state != CircuitState::offered)
        l4_sendpkt(circuit, Opcode::connect_ack, circuit.state == CircuitState::connected ? 0 : flag_choke);
}

uint8_t service_for(const l4_circuit& circuit)
{
    if (ax25_cmp(circuit.local_call, l2_mycall()))
        return plug_offer_connect(circuit.remote_user, service_commands, circuit.port,
                                  static_cast<char>(Layer::netrom));
    return terminal_hooks.is_termcall(circuit.local_call) ? service_terminal : service_relay;
}

// A request for another call than the node's is answered by its service, which reads the second indication.
void start_session(l4_circuit& circuit)
{
    if (!l7_newuser(&circuit, netrom_methods, service_for(circuit))) {
        netlog("No more L4 SAPs - Connect Request refused");
        l4_sendpkt(circuit, Opcode::connect_ack, flag_choke);
        return;
    }
    circuit.state = CircuitState::offered;
    l4_keep_alive(circuit);
    l4_indicate(circuit, Indication::connected);
    if (ax25_cmp(circuit.local_call, l2_mycall()))
        l4_accept(circuit);
    else
        l4_indicate(circuit, Indication::connected);
}

void take_connect_request(const buffer& packet, const nr_header& request)
{
    ByteReader reader(packet_data(packet));
    const uint8_t window = reader.u8();
    const ax25_addr user = ax25_copy(ax25_take_addr(reader));
    reader.skip(ax25_addr_size);
    if (!reader.ok())
        return;
    if (!calllist_allows(connect_list, user))
        return refuse_without_circuit(request, window);

    if (l4_circuit* circuit = circuit_requested_before(request)) {
        circuit->window = agreed_window(window);
        return answer_again(*circuit);
    }
    l4_circuit* circuit = l4_newcircuit();
    if (!circuit)
        return refuse_without_circuit(request, window);
    circuit->remote = request.circuit;
    circuit->remote_node = ax25_copy(request.origin);
    circuit->remote_user = user;
    circuit->local_call = ax25_copy(request.destination);
    circuit->window = agreed_window(window);
    circuit->port = packet.port;
    circuit->looped = came_over_local(packet);
    start_session(*circuit);
}

// The answer may come from another call than the one that was asked for: a node answers for its locals.
void take_acceptance(l4_circuit& circuit, const buffer& packet, const nr_header& header)
{
    if (const ByteView data = packet_data(packet); !data.empty())
        circuit.window = agreed_window(data.front());
    circuit.remote = {header.tx_sequence, header.rx_sequence};
    circuit.remote_node = ax25_copy(header.origin);
    circuit.looped = came_over_local(packet);
    l4_establish(circuit);
    l4_indicate(circuit, Indication::connected);
}

void while_connecting(l4_circuit& circuit, const buffer& packet, const nr_header& header)
{
    if (header.opcode == Opcode::connect_ack && !header.has(flag_choke))
        take_acceptance(circuit, packet, header);
    else if (header.opcode == Opcode::connect_ack || header.opcode == Opcode::disconnect_request)
        l4_end(circuit, Indication::busy);
}

void take_disconnect_request(l4_circuit& circuit)
{
    l4_end(circuit, Indication::disconnected);
    l4_sendpkt(circuit, Opcode::disconnect_ack);
}

void while_connected(l4_circuit& circuit, OwnedBuffer packet, const nr_header& header)
{
    if (header.opcode == Opcode::information)
        l4_take_information(circuit, std::move(packet));
    else if (header.opcode == Opcode::information_ack)
        l4_take_acknowledgement(circuit, header);
    else if (header.opcode == Opcode::disconnect_request)
        take_disconnect_request(circuit);
}

void while_disconnecting(l4_circuit& circuit, const nr_header& header)
{
    if (header.opcode == Opcode::disconnect_request)
        take_disconnect_request(circuit);
    else if (header.opcode == Opcode::disconnect_ack || header.opcode == Opcode::connect_ack)
        l4_end(circuit, Indication::disconnected);
}

// Packets name a circuit by index and id alone, which a stranger can guess. He must not reach a loop, since that may
// carry the operator's session.
l4_circuit* circuit_of(const buffer& packet, const nr_header& header)
{
    if (header.circuit.index >= l4_circuits().size()) {
        netlog("fm %a to %a Wrong Channel Number", header.origin, header.destination);
        return nullptr;
    }
    l4_circuit& circuit = l4_circuits()[header.circuit.index];
    if (!circuit.in_use() || circuit.own != header.circuit || (circuit.looped && !came_over_local(packet))) {
        netlog("fm %a to %a Incorrect id = %d or Connection lost", header.origin, header.destination,
               header.circuit.id);
        return nullptr;
    }
    return &circuit;
}

void take_circuit_packet(OwnedBuffer packet, const nr_header& header)
{
    l4_circuit* circuit = circuit_of(*packet, header);
    if (!circuit)
        return;
    circuit->port = packet->port;
    if (header.opcode == Opcode::dummy)
        netlog("Dummy-Frame");
    else if (circuit->state == CircuitState::connecting)
        while_connecting(*circuit, *packet, header);
    else if (circuit->state == CircuitState::connected)
        while_connected(*circuit, std::move(packet), header);
    else if (circuit->state == CircuitState::disconnecting)
        while_disconnecting(*circuit, header);
}

void take_packet(OwnedBuffer packet)
{
    const nr_header header = read_header(*packet);
    if (header.opcode == Opcode::network)
        return take_network_packet(std::move(packet), header);
    if (ax25_cmp(header.origin, l2_mycall()) && !came_over_local(*packet))
        return;
    if (header.opcode == Opcode::connect_request)
        take_connect_request(*packet, header);
    else
        take_circuit_packet(std::move(packet), header);
}

} // namespace

void l4_reset(size_t circuits)
{
    circuits_init(circuits);
}

void l4_start()
{
    packets.start("L4", take_packet, transport_stack);
}

void l4_input(OwnedBuffer packet)
{
    packets.put(std::move(packet));
}

} // namespace kelo
