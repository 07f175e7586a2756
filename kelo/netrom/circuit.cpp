#include "netrom/circuit.h"

#include "ax25/indication.h"
#include "ax25/link_table.h"
#include "command/node_config.h"
#include "netrom/circuit_transfer.h"
#include "netrom/network.h"
#include "netrom/node_table.h"
#include "os/clock.h"
#include "runtime/process.h"

#include <utility>

namespace kelo {
namespace {

constexpr unsigned information_reserve = 39;

// The other packets get further into the pool, since they are what makes the peer free its share.
constexpr unsigned control_reserve = 20;

std::vector<l4_circuit> circuits;
size_t last_taken;

void retry_expired(l4_circuit& circuit)
{
    if (circuit.retries > node_config.transport.retry)
        return l4_end(circuit, Indication::link_failure);
    ++circuit.retries;
    if (circuit.state == CircuitState::connected)
        l4_recover(circuit);
    else if (circuit.state == CircuitState::connecting)
        l4_sendpkt(circuit, Opcode::connect_request);
    else if (circuit.state == CircuitState::disconnecting)
        l4_sendpkt(circuit, Opcode::disconnect_request);
}

// The owner's receive queue stays.
void clear(l4_circuit& circuit)
{
    for (timer_entry* timer : {&circuit.ta, &circuit.tb, &circuit.tt, &circuit.tk})
        timer_stop(*timer);
    qclear(circuit.send_queue);
    qclear(circuit.out_of_sequence);
    buf_discard(std::exchange(circuit.reassembly, nullptr));
    static_cast<CircuitFlow&>(circuit) = {};
    circuit.state = CircuitState::free;
    circuit.window = node_config.transport.window;
    circuit.stats.connect_time = 0;
}

nr_header header_for(const l4_circuit& circuit, Opcode opcode, uint8_t flags)
{
    nr_header header = transport_header(opcode, circuit.far_node(), node_ttl(circuit.far_node()));
    header.circuit = opcode == Opcode::connect_request ? circuit.own : circuit.remote;
    header.flags = flags;
    if (opcode == Opcode::connect_ack) {
        header.tx_sequence = circuit.own.index;
        header.rx_sequence = circuit.own.id;
    } else if (opcode == Opcode::information || opcode == Opcode::information_ack) {
        header.tx_sequence = opcode == Opcode::information ? circuit.vs : 0;
        header.rx_sequence = circuit.vr;
        header.flags |= circuit.choking ? flag_choke : 0;
    }
    return header;
}

void add_terms(buffer& packet, const l4_circuit& circuit, Opcode opcode)
{
    if (opcode == Opcode::connect_ack) {
        append_information(packet, {&circuit.window, 1});
    } else if (opcode == Opcode::connect_request) {
        append_information(packet, {&node_config.transport.window, 1});
        append_information(packet, ax25_addr_bytes(circuit.local_call));
        append_information(packet, ax25_addr_bytes(ax25_copy(l2_mycall())));
    }
}

// A stranger names his node and circuit as he likes. Were the answers led back into this node, he could have them
// delivered to a loop, which may carry the operator's session.
bool would_enter_foreign_loop(const l4_circuit& circuit, Opcode opcode)
{
    return !circuit.looped && opcode != Opcode::connect_request && nr_loops_back(circuit.remote_node);
}

} // namespace

const ax25_addr& l4_circuit::far_node() const
{
    return looped ? l2_mycall() : remote_node;
}

void circuits_init(size_t count)
{
    circuits = std::vector<l4_circuit>(count);
    last_taken = 0;
    for (size_t index = 0; index < count; ++index) {
        l4_circuit& circuit = circuits[index];
        // Starting from the clock makes it unlikely that a peer's circuit from before a restart fits a new one.
        circuit.own = {static_cast<uint8_t>(index), static_cast<uint8_t>(os_time())};
        timer_init<l4_acknowledge>(circuit.ta, circuit);
        timer_init<retry_expired>(circuit.tb, circuit);
        timer_init<l4_probe_busy_peer>(circuit.tt, circuit);
        timer_init<l4_disc>(circuit.tk, circuit);
    }
}

std::span<l4_circuit> l4_circuits()
{
    return circuits;
}

uint32_t l4_active()
{
    return std::ranges::count_if(circuits, &l4_circuit::in_use);
}

l4_circuit* l4_newcircuit()
{
    for (size_t tries = 0; tries < circuits.size(); ++tries) {
        last_taken = (last_taken + 1) % circuits.size();
        l4_circuit& circuit = circuits[last_taken];
        if (!circuit.idle())
            continue;
        clear(circuit);
        ++circuit.own.id;
        circuit.remote = unknown_circuit;
        circuit.port = 0;
        circuit.looped = circuit.operators = false;
        circuit.owner = nullptr;
        circuit.stats = {};
        return &circuit;
    }
    return nullptr;
}

bool l4_sendpkt(l4_circuit& circuit, Opcode opcode, uint8_t flags, ByteView data)
{
    const bool is_information = opcode == Opcode::information;
    const bool wants_answer =
        is_information || opcode == Opcode::connect_request || opcode == Opcode::disconnect_request;
    OwnedBuffer packet =
        make_packet(is_information ? information_reserve : control_reserve, header_for(circuit, opcode, flags), data);

    // A packet that found no buffer is as good as lost, and the timer makes up for it.
    if (wants_answer && (packet || !is_information || !circuit.tb.queued))
        timer_start(circuit.tb, node_rto(circuit.far_node()));
    if (!packet)
        return false;
    if (is_information || opcode == Opcode::information_ack)
        circuit.vr_acked = circuit.vr;
    add_terms(*packet, circuit, opcode);
    if (!would_enter_foreign_loop(circuit, opcode))
        nr_localsend(std::move(packet));
    return true;
}

void l4_indicate(l4_circuit& circuit, Indication code)
{
    buffer* indication = sgetbuf_quiet(0);
    circuit.owed = indication ? Indication::none : code;
    if (indication) {
        ax25_path path{.dest = circuit.remote_user, .source = circuit.local_call};
        path.add_digi(circuit.remote_node);
        indication_write(*indication, {code, path, circuit.remote_user, circuit.port, os_time()});
        qwrite(circuit.rx_queue, indication);
    }
    proc_trigger(circuit.owner);
}

void l4_keep_alive(l4_circuit& circuit)
{
    timer_start(circuit.tk, node_config.transport.timeout);
}

void l4_establish(l4_circuit& circuit)
{
    circuit.state = CircuitState::connected;
    circuit.retries = 0;
    circuit.stats = {.connect_time = os_time()};
    timer_stop(circuit.tb);
    l4_keep_alive(circuit);
    l4_transmit(circuit);
}

void l4_end(l4_circuit& circuit, Indication reason)
{
    clear(circuit);
    l4_indicate(circuit, reason);
}

void l4_accept(l4_circuit& circuit)
{
    if (circuit.state != CircuitState::offered)
        return;
    l4_sendpkt(circuit, Opcode::connect_ack);
    l4_establish(circuit);
}

void l4_refuse(l4_circuit& circuit)
{
    if (circuit.state != CircuitState::offered)
        return;
    l4_sendpkt(circuit, Opcode::connect_ack, flag_choke);
    l4_end(circuit, Indication::disconnected);
}

void l4_disc(l4_circuit& circuit)
{
    switch (circuit.state) {
    case CircuitState::free:
        return;
    case CircuitState::offered:
        return l4_refuse(circuit);
    case CircuitState::disconnecting:
        return l4_end(circuit, Indication::disconnected);
    case CircuitState::connected:
        if (!circuit.closing)
            circuit.closing_since = circuit.acknowledged_at = msclock();
        if (!std::exchange(circuit.closing, true) && circuit.send_queue.count != 0)
            return;
        [[fallthrough]];
    case CircuitState::connecting:
        qclear(circuit.send_queue);
        circuit.vs = circuit.va;
        circuit.state = CircuitState::disconnecting;
        l4_sendpkt(circuit, Opcode::disconnect_request);
    }
}

} // namespace kelo
