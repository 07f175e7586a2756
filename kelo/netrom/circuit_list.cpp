#include "netrom/circuit_list.h"

#include "ax25/status.h"
#include "command/node_config.h"
#include "netrom/circuit.h"
#include "netrom/endpoint.h"
#include "netrom/node_table.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "runtime/user.h"
#include "session/ax25_endpoint.h"

namespace kelo {
namespace {

std::string_view state_name(l4_circuit& circuit)
{
    return l7_state_name(netrom_methods.status(&circuit).state);
}

void print_details(const l4_circuit& circuit)
{
    const TransportParameters& settings = node_config.transport;
    user_printf("   RX: %2d (%2d) TX: %2d N: %2d %2d O: %d %c%c [%p]\n", circuit.rx_queue.count,
                circuit.out_of_sequence.count, circuit.send_queue.count, circuit.retries, settings.retry,
                circuit.window, circuit.send_queue.count != 0 ? 'p' : '-', circuit.reassembly ? 'm' : '-',
                circuit.owner ? circuit.owner->id : 0);
    user_printf("   TA: %6ld %v TB: %6ld %v TT: %6ld %v TK: %6ld %v\n", settings.tack, circuit.ta,
                node_rto(circuit.far_node()), circuit.tb, settings.bsydelay, circuit.tt, settings.timeout, circuit.tk);
    link_statlines(circuit.stats);
}

} // namespace

void l4_userlines(const ConnectionFilter& filter)
{
    for (l4_circuit& circuit : l4_circuits())
        if (!circuit.idle() && filter.admits(circuit.port, circuit.local_call))
            user_printf("T%2d:%-10.10a%-3.3s %-9.9a%3d%3d%3d%s", circuit.port, circuit.local_call, state_name(circuit),
                        circuit.remote_user, circuit.rx_queue.count, circuit.send_queue.count, circuit.retries,
                        link_stats_columns(circuit.stats));
}

void l4_circuitlist(std::string_view arguments)
{
    const auto [details, call] = parse_listing_filter(arguments);
    for (l4_circuit& circuit : l4_circuits()) {
        const bool selected =
            !call || ax25_cmpcall(*call, circuit.local_call) || ax25_cmpcall(*call, circuit.remote_user);
        if (circuit.idle() || !selected)
            continue;
        user_printf("%3d %2d:%-10.10a %-3.3s %a v %a\n", circuit.own.index, circuit.port, circuit.local_call,
                    state_name(circuit), circuit.remote_user, circuit.far_node());
        if (details)
            print_details(circuit);
    }
    user_printf("\n%3d L4 connects.\r", l4_active());
}

void l4sap_disc(std::string_view arguments)
{
    const std::int32_t number = leading_number(arguments);
    const std::span<l4_circuit> circuits = l4_circuits();
    if (number < 0 || number >= std::ssize(circuits) || !circuits[number].in_use()) {
        user_printf("L4 SAP %ld not connected\r", number);
        return;
    }
    l4_disc(circuits[number]);
}

} // namespace kelo
