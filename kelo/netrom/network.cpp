#include "netrom/network.h"

#include "ax25/frame.h"
#include "ax25/link_table.h"
#include "command/module.h"
#include "command/node_config.h"
#include "netrom/hooks.h"
#include "netrom/nodes_broadcast.h"
#include "netrom/packet.h"
#include "netrom/record_route.h"
#include "netrom/round_trip.h"
#include "netrom/route_update.h"
#include "netrom/transport.h"
#include "netrom/work_queue.h"
#include "runtime/log.h"
#include "session/hooks.h"

namespace kelo {
namespace {

constexpr size_t link_stack = 900;
constexpr unsigned report_reserve = 20;

WorkQueue packets;

void learn_way_back(const ax25_addr& origin, l2link& came_over)
{
    nr_node* node = node_add(origin);
    if (node && (node->slime_trail != 0 || !node->neighbour) && is_up(came_over))
        node_learn(*node, came_over);
}

// The neighbour routes the destination through us, and we through him.
void poison_route(const ax25_addr& destination, const l2link& connection)
{
    const nr_link* link = nrlink_find(&connection);
    if (!link)
        node_unlearn(*node_find(destination));
    else if (link->uses_qualities())
        nr_update(*link, destination, 0);
    else
        inp_update(*link, destination, unreachable_time, unreachable_hops);
}

// The terminal's calls are no nodes, but the node's own users reach them over the local loop.
l2link* next_hop(const ax25_addr& destination, bool from_this_node)
{
    if (l2link* neighbour = node_neighbour(destination))
        return neighbour;
    return from_this_node && terminal_hooks.is_termcall(destination) ? &l2_unproto() : nullptr;
}

void forward(OwnedBuffer packet, const nr_header& header, l2link& neighbour, bool may_turn_back)
{
    if (&neighbour == packet->l2 && !may_turn_back) {
        netlog("packet fm %a to %a via %a returned", header.origin, header.destination, neighbour.remote());
        poison_route(header.destination, neighbour);
    }
    if (header.ttl != 0)
        send_to_neighbour(neighbour, std::move(packet));
}

void route_packet(OwnedBuffer packet)
{
    nr_header header = read_header(*packet);
    learn_way_back(header.origin, *packet->l2);
    const bool recorded = header.is_for(network_service::record_route) && record_passage(*packet, header);
    if (header.ttl == 0) {
        netlog("fm %a to %a lifetime exceeded - Frame discarded", header.origin, header.destination);
        return;
    }
    --header.ttl;
    write_header(*packet, header);

    l2link* neighbour = next_hop(header.destination, came_over_local(*packet));
    if (neighbour == &l2_unproto())
        l4_input(std::move(packet));
    else if (neighbour)
        forward(std::move(packet), header, *neighbour, recorded);
    else if (!ax25_cmp(header.destination, l3rtt_call()))
        netlog("No route fm %a to %a found.", header.origin, header.destination);
    else if (!came_over_local(*packet))
        l3rtt_input(std::move(packet));
}

void take_packet(OwnedBuffer packet)
{
    const ByteView information = packet->received_info();
    if (!information.empty() && information.front() == routing_signature)
        routing_input(std::move(packet));
    else if (information.size() >= nr_header_size)
        route_packet(std::move(packet));
}

void nr_l3input(OwnedBuffer frame)
{
    // Only datagrams are ever segmented.
    if (frame->next_segment)
        return;
    frame->chained = false;
    if (frame->l2 == &l2_unproto())
        routing_input(std::move(frame));
    else
        packets.put(std::move(frame));
}

} // namespace

void network_start()
{
    packets.start("Link", take_packet, link_stack);
}

bool pid_dispatch(buffer* frame)
{
    if (frame->pid() == pid_flexnet)
        router_hooks.fl_input(frame);
    else if (frame->pid() == pid_netrom)
        nr_l3input(OwnedBuffer(frame));
    else
        return plug_hook(frame);
    return true;
}

void nr_localsend(OwnedBuffer packet)
{
    if (packet)
        packets.put(std::move(packet));
}

bool nr_loops_back(const ax25_addr& destination)
{
    return next_hop(destination, true) == &l2_unproto();
}

int nr_sendip(buffer* datagram, const ax25_addr& node)
{
    if (!node_neighbour(node) || datagram->info().size() > max_packet_data)
        return -1;
    build_packet(*datagram, service_header(network_service::ip, node, node_ttl(node)), datagram->info());
    nr_localsend(OwnedBuffer(datagram));
    return 0;
}

void nr_sendtext(uint16_t tag, std::string_view text)
{
    const auto node = std::ranges::find_if(report_nodes, node_neighbour);
    if (node == report_nodes.end())
        return;
    const nr_header header = service_header(network_service::text, *node, node_config.transport.lifetim, tag);
    nr_localsend(make_packet(report_reserve, header, bytes_of(text.substr(0, max_packet_data))));
}

} // namespace kelo
