#include "tests/support/neighbour.h"

#include "ax25/hooks.h"
#include "ax25/indication.h"
#include "ax25/port_record.h"
#include "command/node_config.h"
#include "netrom/endpoint.h"
#include "netrom/network.h"
#include "netrom/relay.h"
#include "netrom/router.h"
#include "netrom/transport.h"
#include "netrom/trash.h"
#include "runtime/format.h"
#include "session/hooks.h"
#include "tests/support/fake_connection.h"
#include "tests/support/processes.h"
#include "tests/support/radio.h"

namespace kelo::test {
namespace {

constexpr std::size_t circuits = 10;

// Quicker than `settle`, and enough for a packet to pass every layer and be answered.
void let_run()
{
    for (int round = 0; round < 12; ++round)
        task_switch();
}

l2link& free_link()
{
    l2link* link = l2_linkalloc().release();
    unlock_byte(link->lock);
    return *link;
}

void hand_in(const Bytes& frame, l2link& link, int port)
{
    buffer* received = received_buffer(frame, port);
    l2_classify(*received);
    received->l2 = &link;
    pid_dispatch(received);
    let_run();
}

} // namespace

void start_router(std::size_t capacity)
{
    start_sessions();
    set_node_alias("NODE");
    l2_portacon(0, 1);
    l2_hooks.link_ended = nodes_unlearn;
    netrom_hooks.methods = &netrom_methods;
    netrom_hooks.router_process = trash_process;
    netrom_hooks.connect_via = connect_via;
    l4_reset(circuits);
    nr_reset(capacity);
    l4_start();
    nr_start();
    settle();
}

void pass_time(std::uint32_t ms)
{
    const std::uint32_t step = ms > 60'000 ? 1000 : 100;
    for (let_run(); ms > 0; ms -= std::min(ms, step)) {
        advance_clock(std::min(ms, step));
        timer_run();
        task_switch();
    }
    let_run();
}

Packet Packet::of(std::string_view information)
{
    buffer frame;
    set_information(frame, pid_netrom, bytes_of(information));
    return {read_header(frame), std::string(information.substr(nr_header_size))};
}

std::string Packet::bytes() const
{
    buffer frame;
    build_packet(frame, header, bytes_of(data));
    return std::string(text_of(frame.received_info()));
}

std::string address(std::string_view call)
{
    return std::string(text_of(ax25_addr_bytes(ax25_aton(call))));
}

std::string nodes_entry(std::string_view call, std::string_view alias, std::string_view via, std::uint8_t quality)
{
    return address(call) + formatted("%-6s", alias) + address(via) + static_cast<char>(quality);
}

std::string inp_entry(std::string_view call, std::uint8_t hops, std::uint16_t time, std::string_view options)
{
    return address(call) + static_cast<char>(hops) + static_cast<char>(time >> 8) + static_cast<char>(time) +
           std::string(options) + '\0';
}

std::string alias_option(std::string_view alias)
{
    return std::string{static_cast<char>(alias.size() + 2), '\0'}.append(alias);
}

Neighbour::Neighbour(std::string_view callsign, int port) : call(ax25_aton(callsign)), l2(free_link())
{
    l2.path = {.dest = call, .source = l2_mycall()};
    l2.port = port;
    l2.owner = nullptr;
    l2_linkinsert(l2);
    l2.state = LinkState::connected;
}

nr_link& Neighbour::join(LinkType type, std::uint32_t link_time)
{
    nr_link& link = *nrlink_get(l2);
    nrlink_settype(link, l2, type);
    nrlink_settime(link, link_time);
    link.probe_time = msclock();
    link.probed_horizon = nr_horizon;
    return link;
}

void Neighbour::send(std::string_view information)
{
    hand_in(make_frame("I00^:" + std::string(information), formatted("%a>N0NODE", call), pid_netrom), l2, l2.port);
}

void Neighbour::broadcast(std::string_view information)
{
    hand_in(make_frame("UI^:" + std::string(information), formatted("%a>NODES", call), pid_netrom), l2_unproto(),
            l2.port);
}

void Neighbour::hang_up()
{
    take();
    l2.state = LinkState::disconnected;
    l2_linkremove(l2);
    if (l2.owner)
        l2_indication(l2, Indication::disconnected);
    let_run();
}

std::vector<std::string> Neighbour::take()
{
    let_run();
    std::vector<std::string> sent;
    while (!l2.send_ring.empty())
        sent.emplace_back(text_of(OwnedBuffer(l2.send_ring.pop())->info()));
    return sent;
}

} // namespace kelo::test
