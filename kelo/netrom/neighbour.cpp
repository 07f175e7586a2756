#include "netrom/neighbour.h"

#include "ax25/frame.h"
#include "ax25/hdlc.h"
#include "ax25/link_table.h"
#include "ax25/port_record.h"
#include "command/node_config.h"
#include "netrom/broadcast_list.h"
#include "netrom/node_table.h"
#include "netrom/trash.h"
#include "os/clock.h"
#include "runtime/log.h"

namespace kelo {
namespace {

constexpr unsigned buffers_for_calling = 66;

// Makes the next probe due at once.
void nrlink_rttreset(nr_link& link)
{
    link.last_rtt = link.smoothed_rtt = link.peer_rtt = 0;
    link.time = unreachable_time;
    link.peer_maximum = unreachable_time;
    link.probed_horizon = 0;
    link.probe_answered = true;
    link.probe_time = msclock() - node_config.router.rtt * ms_per_second;
}

nr_link* open_slot(l2link& connection)
{
    const auto link = std::ranges::find(neighbour_links(), LinkType::free, &nr_link::type);
    if (link == neighbour_links().end()) {
        netlog("Cannot establish Link to %a - Table full", connection.remote());
        return nullptr;
    }
    link->call = ax25_copy(connection.remote());
    nrlink_settype(*link, connection, LinkType::broadcast);

    const nr_bcdest* listed = bcdest_find(connection.port, link->call);
    link->fixed_quality = listed ? listed->quality : 0;
    link->quality = link->fixed_quality != 0 ? link->fixed_quality : l2_portquality(connection.port);
    if (link->fixed_quality != 0)
        link->time = qual2time(link->fixed_quality);

    nrlink_trash(connection);
    netlog("New Link to %a Quality %d", link->call, link->quality);
    return &*link;
}

// The node's link to the sender of a frame that may have been addressed to anybody.
l2link* find_connection(buffer frame)
{
    ax25_path path = frame_path(frame);
    path.dest = l2_mycall();
    ax25_write_path(frame.data, path);
    return (path.digi_count == 0 ? l2_findlink_rx(frame) : l2_findlink(path.source, path.dest)).get();
}

l2link* call_sender(const buffer& frame)
{
    const LockedLink link = buf_avail() >= buffers_for_calling ? l2_linkalloc() : nullptr;
    if (!link)
        return nullptr;
    link->path = l2_replyaddr(frame_path(frame));
    link->remote() = ax25_copy(link->remote());
    link->local() = ax25_copy(l2_mycall());
    link->port = frame.port;
    if (!l2_linkinsert(*link))
        return nullptr;
    l2_clearlink(*link);
    link->state = LinkState::setup;
    link->owner = trash_process();
    l2_event(*link, LinkEvent::connect);
    return link.get();
}

} // namespace

void nrlink_init()
{
    for (size_t index = 0; index < link_slots; ++index)
        nr_links[index] = {.index = static_cast<uint8_t>(index)};
    local_link() = {.l2 = &l2_unproto(), .call = ax25_aton("LOCAL"), .type = LinkType::inp3, .time = 0};
}

std::string_view link_type_name(LinkType type)
{
    constexpr std::array<std::string_view, 4> names = {"Free", "Q BC", "N Con", "Inp 3"};
    return names[static_cast<size_t>(type)];
}

bool nrlink_admits(int port, const ax25_addr& station)
{
    return l2_portacon(port) != 0 || bcdest_find(port, station);
}

nr_link* nrlink_find(const l2link* connection)
{
    const auto link = std::ranges::find(nr_links, connection, &nr_link::l2);
    return connection && link != nr_links.end() ? &*link : nullptr;
}

nr_link* nrlink_get(l2link& connection)
{
    if (!nrlink_admits(connection.port, connection.remote()))
        return nullptr;
    nr_link* link = nrlink_find(&connection);
    return link ? link : open_slot(connection);
}

nr_link* nr_rxlink(const buffer& frame)
{
    if (l2link* connection = find_connection(frame))
        return is_up(*connection) ? nrlink_get(*connection) : nullptr;
    l2link* connection = call_sender(frame);
    return connection ? nrlink_get(*connection) : nullptr;
}

void nrlink_down(const l2link& connection)
{
    if (nr_link* link = nrlink_find(&connection))
        nrlink_settype(*link, *link->l2, LinkType::free);
}

void nrlink_settype(nr_link& link, l2link& connection, LinkType type)
{
    netlog("(%d) Link %a: type changed from '%s' to '%s'", l2_linknumber(connection), link.call,
           link_type_name(link.type), link_type_name(type));
    nrlink_rttreset(link);
    link.type = type;
    link.l2 = type == LinkType::free ? nullptr : &connection;
    if (link.l2)
        link.call = ax25_copy(connection.remote());
    if (type == LinkType::inp3)
        link.fixed_quality = 0;

    nodes_unlearn(connection);
    for (const auto& node : node_table.nodes) {
        node->routes[link.index] = {};
        node_route(*node);
    }
}

void nrlink_settime(nr_link& link, uint32_t time)
{
    link.time = time;
    link.quality = time2qual(time);
    for (const auto& node : node_table.nodes)
        node_route(*node);
}

void nr_links_reset()
{
    nr_links = {};
}

} // namespace kelo
