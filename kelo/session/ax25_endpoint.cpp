#include "session/ax25_endpoint.h"

#include "ax25/hdlc.h"
#include "ax25/heard_list.h"
#include "ax25/hooks.h"
#include "ax25/indication.h"
#include "ax25/link_table.h"
#include "ax25/port_record.h"
#include "ax25/requests.h"
#include "ax25/tnc_config.h"
#include "runtime/muldiv.h"
#include "runtime/text.h"
#include "runtime/user.h"

#include <ranges>

namespace kelo {
namespace {

constexpr unsigned parting_indication_reserve = 65;
constexpr std::size_t max_via_length = 3;

l2link& link_of(void* object)
{
    return *static_cast<l2link*>(object);
}

bool flexnet_reaches(const ax25_addr& call)
{
    return flexnet_hooks.fdest_time(call) < flexnet_unreachable;
}

// A link that a router has taken over is no longer the handle's, which is therefore told that it has ended.
buffer* receive(void* object)
{
    l2link& link = link_of(object);
    if (!link.owner || link.owner != netrom_hooks.router_process())
        return l2_recv(link);

    buffer* parting = sgetbuf(parting_indication_reserve);
    if (parting)
        indication_write(*parting, {.code = Indication::disconnected,
                                    .path = {.dest = link.remote(), .source = link.remote()},
                                    .port = link.port,
                                    .time = os_time()});
    return parting;
}

l7_stat status(void* object)
{
    const l2link& link = link_of(object);
    const unsigned unacked = link.send_ring.outstanding() % sequence_modulus;
    return {.queued = link.send_ring.count() - std::min(unacked, link.send_ring.count()),
            .unacked = unacked,
            .rxwaiting = link.rx_queue.count,
            .state = static_cast<std::uint32_t>(link.state) - 1,
            .retries = link.retries};
}

void reset(void* object)
{
    const LockedLink link = l2_lock(link_of(object));
    if (link->state < LinkState::connected)
        return;
    l2_clearlink(*link);
    link->state = LinkState::setup;
    l2_event(*link, LinkEvent::connect);
}

int port(void* object)
{
    const l2link& link = link_of(object);
    return link.state == LinkState::disconnected ? link.default_port : link.port;
}

ax25_addr peer(void* object)
{
    return link_of(object).remote();
}

ax25_addr neighbour(void* object)
{
    const auto digis = link_of(object).path.digis();
    return digis.empty() ? ax25_aton("") : digis.back();
}

ax25_addr mycall(void* object)
{
    const ax25_addr& known_as = digi_heardfrom(link_of(object).path);
    return l2_hooks.is_my_call(known_as) ? known_as : l2_mycall();
}

std::optional<ax25_addr> via(void* object)
{
    const ax25_addr station = neighbour(object);
    if (link_of(object).path.digis().empty() || flexnet_reaches(peer(object)) || l2_hooks.is_my_call(station))
        return std::nullopt;
    return station;
}

std::string printpeer(void* object)
{
    const l2link& link = link_of(object);
    if (link.state == LinkState::disconnected && &link != &l2_unproto())
        return {};
    std::string text = tnc_options.multi_port ? formatted("%d:", link.port) : "";
    text += ax25_ntoa(link.remote());
    for (const ax25_addr& digi : link.path.digis())
        text += formatted(" %a", digi);
    return text;
}

void add_passed_digi(ax25_path& path, const ax25_addr& station)
{
    ax25_addr digi = ax25_copy(station);
    digi.ssid_byte |= ssid_repeated;
    path.add_digi(digi);
}

ax25_path path_for(const ConnectRequest& request)
{
    ax25_path path{.dest = ax25_copy(request.target), .source = ax25_copy(request.source)};
    if (!flexnet_reaches(request.source))
        for (const ax25_addr& station : request.via)
            add_passed_digi(path, station);
    if (!l2_hooks.is_my_call(request.source))
        add_passed_digi(path, request.own_call);
    if (!request.words.empty())
        add_digipeaters(path, request.words.subspan(1));
    return path;
}

} // namespace

constinit const l7_methods ax25_methods{
    .name = "AX.25",
    .type = Layer::ax25,
    .connect = [](const ConnectRequest& request) -> void* { return l2sap_connect(request); },
    .accept = [](void* link) { l2_event(link_of(link), LinkEvent::accept); },
    .refuse = [](void* link) { l2_event(link_of(link), LinkEvent::refuse); },
    .reset = reset,
    .disc = [](void* link) { l2_disconnect(link_of(link)); },
    .recv = receive,
    .send = [](void* link, buffer* frame) { return l2_send(link_of(link), frame); },
    .cansend = [](void* link) { return link_of(link).send_ring.count() <= link_of(link).window; },
    .status = status,
    .setowner = [](void* link, pcb* owner) { link_of(link).owner = owner; },
    .owner = [](void* link) { return link_of(link).owner; },
    .port = port,
    .peer = peer,
    .peercall = peer,
    .neighbour = neighbour,
    .mycall = mycall,
    .localcall = [](void* link) { return link_of(link).local(); },
    .via = via,
    .digis = [](void* link) { return l2sap_digis(link_of(link)); },
    .peername = [](void* link) { return formatted("%a", neighbour(link)); },
    .peerpath = [](void* link) { return l7_path_text(peer(link), via(link)); },
    .printpeer = printpeer,
};

l2link* l2sap_connect(const ConnectRequest& request)
{
    const LockedLink link = l2_linkalloc();
    if (!link || request.port >= port_count)
        return nullptr;

    link->path = path_for(request);
    std::uint32_t route_ms = 0;
    if (request.port >= 0) {
        link->port = request.port;
    } else {
        link->port = mh_port(digi_next(link->path)).value_or(l2_unproto().default_port);
        route_ms = flexnet_hooks.fl_route(*link);
    }
    if (port_rxbaud(link->port) <= 0 || !l2_linkinsert(*link))
        return nullptr;

    l2_clearlink(*link);
    link->state = LinkState::setup;
    link->owner = request.owner;
    if (route_ms != 0)
        link->t1_ms = route_ms;
    l2_event(*link, route_ms != 0 ? LinkEvent::connect_preset_t1 : LinkEvent::connect);
    return link.get();
}

l2link* l2sap_open(const ax25_addr& local, int port, pcb* owner, std::span<const std::string_view> words)
{
    LockedLink free_link = l2_linkalloc();
    l2link* link = free_link.get();
    if (!link)
        return nullptr;
    link->local() = ax25_copy(local);
    link->owner = owner;
    free_link.reset();
    return l2_connect(port, *link, words) ? link : nullptr;
}

ViaList l2sap_digis(const l2link& link)
{
    ViaList stations;
    for (const ax25_addr& digi : link.path.digis() | std::views::reverse) {
        if (digi.repeated())
            break;
        stations.push_back(digi);
        if (stations.size() == max_via_length || flexnet_reaches(digi))
            break;
    }
    return stations;
}

void l2sap_lines(const ConnectionFilter& filter)
{
    for (const l2link& link : l2_links().subspan(1))
        if (!link.idle() && filter.admits(link.port, link.remote()) && port_allowed(link.port))
            user_printf("L%2d:%-10.10a%-3.3s %-9.9a%3d%3d%3d%s", link.port, link.local(), l2_state_name(link.state),
                        link.remote(), link.rx_queue.count, link.send_ring.count(), link.retries,
                        link_stats_columns(link.stats));
}

void l2sap_disc(std::string_view arguments)
{
    const std::int32_t number = leading_number(arguments);
    const std::span<l2link> links = l2_links();
    if (number < 0 || number >= std::ssize(links) || links[number].state == LinkState::disconnected) {
        user_printf("L2 SAP %d not connected\r", number);
        return;
    }
    l2_disconnect(links[number]);
}

std::string link_stats_columns(const link_stats& stats)
{
    if (stats.connect_time == 0)
        return "  - - -     -    -     -/-     -.-      -\r";

    const std::uint32_t duration = os_time() - stats.connect_time;
    const std::uint32_t polls_per_mille = muldiv(stats.t1_expiries, 1000, stats.frames_sent);
    return formatted("%i  %n %n %4ld/%-4ld%3ld.%ld%7ld\r", duration, stats.bytes_sent, stats.bytes_accepted,
                     muldiv(stats.bytes_sent, 100, stats.bytes_sent + stats.bytes_resent),
                     muldiv(stats.bytes_accepted, 100, stats.bytes_accepted + stats.bytes_discarded),
                     polls_per_mille / 10, polls_per_mille % 10,
                     muldiv(stats.bytes_sent + stats.bytes_accepted, 8, duration));
}

} // namespace kelo
