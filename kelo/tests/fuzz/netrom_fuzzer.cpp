// Broadcasts, INP3 and transport packets from a hostile neighbour. Afterwards the node still routes, and when he has
// gone every circuit, connection and buffer is back.
//
// The input is a run of records: what to do, a length, and that many bytes.

#include "ax25/link_table.h"
#include "netrom/circuit.h"
#include "netrom/link_list.h"
#include "netrom/node_list.h"
#include "netrom/route_update.h"
#include "session/handle_pool.h"
#include "tests/support/fake_user.h"
#include "tests/support/fresh_input.h"
#include "tests/support/neighbour.h"
#include "tests/support/require.h"

using namespace kelo;
using namespace kelo::test;

namespace {

enum class Action { raw, broadcast, for_circuit, change_type, wait, list, count };

// Saves the fuzzer from having to guess the calls and the name of a circuit.
void send_for_circuit(Neighbour& neighbour, std::string_view bytes)
{
    const auto circuit = std::ranges::find_if(l4_circuits(), &l4_circuit::in_use);
    const CircuitName name = circuit == l4_circuits().end() ? CircuitName{} : circuit->own;
    const std::string head = Packet{{neighbour.call, l2_mycall(), 9, name}}.bytes().substr(0, nr_header_size - 3);
    neighbour.send((head + std::string(bytes)).substr(0, max_info_length));
}

void list_everything()
{
    const FakeUser user;
    for (const char* view : {"*", "+", "/", "N0EVIL +"})
        cmd_nodes(view);
    cmd_links("+");
}

void act(Neighbour& neighbour, Action action, std::string_view bytes)
{
    if (action == Action::raw)
        neighbour.send(bytes);
    else if (action == Action::broadcast)
        neighbour.broadcast(bytes);
    else if (action == Action::for_circuit)
        send_for_circuit(neighbour, bytes);
    else if (action == Action::change_type)
        neighbour.join(static_cast<LinkType>(1 + bytes.size() % 3));
    else if (action == Action::wait)
        pass_time(bytes.empty() ? 5000 : 101'000);
    else
        list_everything();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    test::fresh_input();
    start_router();
    Neighbour hostile("N0EVIL");
    Neighbour friendly("N0GOOD");
    inp_update(friendly.join(LinkType::inp3), friendly.call, 0, 1);
    for (ByteReader input({data, size}); !input.empty();) {
        const auto action = static_cast<Action>(input.u8() % static_cast<int>(Action::count));
        const std::size_t length = input.u8();
        act(hostile, action, text_of(input.bytes(std::min(length, input.remaining()))));
        hostile.take();
        friendly.take();
    }
    hostile.hang_up();
    require(node_neighbour(l2_mycall()) == &l2_unproto());

    nr_horizon = unreachable_time;
    inp_update(friendly.join(LinkType::inp3), friendly.call, 0, 1);
    friendly.take();
    friendly.send(Packet{{friendly.call, l2_mycall(), 9, network_service::record_route}, address("N0GOOD") + '\x0A'});
    require(!friendly.take().empty());

    friendly.hang_up();
    for (l4_circuit& circuit : l4_circuits())
        if (circuit.in_use())
            l4_end(circuit, Indication::link_failure);
    pass_time(1100);
    require(l7_used() == 0 && buf_avail() == buf_total());
    return 0;
}
