#include "netrom/endpoint.h"

#include "ax25/hooks.h"
#include "ax25/tnc_config.h"
#include "netrom/circuit_transfer.h"
#include "runtime/format.h"
#include "session/hooks.h"
#include "session/user_table.h"

namespace kelo {
namespace {

l4_circuit& circuit_of(void* object)
{
    return *static_cast<l4_circuit*>(object);
}

void* l4_connect(const ConnectRequest& request)
{
    l4_circuit* circuit = l4_newcircuit();
    if (!circuit)
        return nullptr;
    circuit->local_call = ax25_copy(request.source);
    circuit->remote_user = circuit->remote_node = ax25_copy(request.target);
    circuit->owner = request.owner;
    circuit->operators = request.owner && request.owner == terminal_hooks.term_process();
    circuit->state = CircuitState::connecting;
    l4_sendpkt(*circuit, Opcode::connect_request);
    return circuit;
}

void set_owner(void* object, pcb* owner)
{
    l4_circuit& circuit = circuit_of(object);
    if (owner != circuit.owner)
        circuit.operators = false;
    circuit.owner = owner;
}

LinkState busy_state(const l4_circuit& circuit)
{
    if (circuit.tt.queued)
        return circuit.choking ? LinkState::both_busy : LinkState::remote_busy;
    return circuit.choking ? LinkState::own_busy : LinkState::connected;
}

// The codes are those of layer 2, but an offered circuit has one of its own behind them.
uint32_t state_code(const l4_circuit& circuit)
{
    const auto code_of = [](LinkState state) { return static_cast<uint32_t>(state) - 1; };
    switch (circuit.state) {
    case CircuitState::connecting:
        return code_of(LinkState::setup);
    case CircuitState::connected:
        return code_of(busy_state(circuit));
    case CircuitState::disconnecting:
        return code_of(LinkState::disconnecting);
    case CircuitState::offered:
        return code_of(LinkState::offered) + 1;
    default:
        return code_of(LinkState::disconnected);
    }
}

l7_stat status(void* object)
{
    const l4_circuit& circuit = circuit_of(object);
    return {.queued = circuit.send_queue.count - std::min(circuit.outstanding(), circuit.send_queue.count),
            .unacked = circuit.outstanding(),
            .rxwaiting = circuit.rx_queue.count + (circuit.owed != Indication::none ? 1 : 0),
            .state = state_code(circuit),
            .retries = circuit.retries};
}

ax25_addr peer(void* object)
{
    return circuit_of(object).remote_user;
}

ax25_addr neighbour(void* object)
{
    return circuit_of(object).far_node();
}

std::optional<ax25_addr> via(void* object)
{
    return ax25_cmp(peer(object), neighbour(object)) ? std::nullopt : std::optional(neighbour(object));
}

ViaList digis(void* object)
{
    return l2_hooks.is_my_call(neighbour(object)) ? ViaList() : ViaList{neighbour(object)};
}

std::string printpeer(void* object)
{
    return formatted("%s%a via %a", tnc_options.multi_port ? "0:" : "", peer(object), neighbour(object));
}

} // namespace

constinit const l7_methods netrom_methods{
    .name = "NETROM",
    .type = Layer::netrom,
    .connect = l4_connect,
    .accept = [](void* circuit) { l4_accept(circuit_of(circuit)); },
    .refuse = [](void* circuit) { l4_refuse(circuit_of(circuit)); },
    .disc = [](void* circuit) { l4_disc(circuit_of(circuit)); },
    .recv = [](void* circuit) { return l4_recv(circuit_of(circuit)); },
    .send = [](void* circuit, buffer* frame) { return l4_send(circuit_of(circuit), frame); },
    .cansend = [](void* circuit) { return circuit_of(circuit).send_queue.count <= circuit_of(circuit).window; },
    .status = status,
    .setowner = set_owner,
    .owner = [](void* circuit) { return circuit_of(circuit).owner; },
    .port = [](void* circuit) -> int { return circuit_of(circuit).port; },
    .peer = peer,
    .peercall = peer,
    .neighbour = neighbour,
    .localcall = [](void* circuit) { return circuit_of(circuit).local_call; },
    .via = via,
    .digis = digis,
    .peername = [](void* circuit) { return formatted("%a", neighbour(circuit)); },
    .peerpath = [](void* circuit) { return l7_path_text(peer(circuit), via(circuit)); },
    .printpeer = printpeer,
};

bool l4_localloop()
{
    const l7_handle& handle = *l7_current();
    if (handle.methods != &netrom_methods)
        return false;
    const l4_circuit& circuit = circuit_of(handle.object);
    if (!circuit.in_use() || !circuit.looped)
        return false;
    return std::ranges::any_of(l4_circuits(), [&](const l4_circuit& other) {
        return other.in_use() && other.looped && other.operators && other.own == circuit.remote &&
               other.remote == circuit.own;
    });
}

} // namespace kelo
