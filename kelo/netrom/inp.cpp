#include "netrom/inp.h"

#include "ax25/frame.h"
#include "netrom/nodes_broadcast.h"
#include "netrom/round_trip.h"
#include "netrom/route_update.h"
#include "runtime/process.h"

namespace kelo {
namespace {

constexpr size_t inp_stack = 800;
constexpr uint32_t pass_interval_ms = 5000;
constexpr uint32_t frame_gap_ms = 100;

// No entry begins, and no option list ends, beyond this.
constexpr size_t full_frame_size = 245;

// A call, hops and a time.
constexpr size_t entry_head_size = ax25_addr_size + 3;

// One more and the node is unreachable: the neighbour learns of a hidden node but does not route to it.
constexpr uint8_t hidden_hops = unreachable_hops - 1;

// The node's time as far as this neighbour is concerned. Its own next hop is never offered a way back to it.
uint32_t offered_time(const nr_node& node, const nr_link& link)
{
    const bool useless = node.neighbour == link.l2 || link.time + node.time > link.peer_maximum;
    return useless ? unreachable_time : node.time;
}

// Bad news always go out; good news only on an idle link, and when they beat what the neighbour has by a fifth.
bool is_news(const nr_node& node, const nr_link& link, bool idle)
{
    const nr_route& route = node.routes[link.index];
    const uint32_t time = offered_time(node, link);
    if (route.announced_time < time)
        return true;
    const uint32_t to_beat = 5 * (link.time + time) / 4;
    return idle && route.reported_time > to_beat && (route.announced_time > to_beat || !route.options_announced);
}

// False, and nothing written, when the node's options are due but do not fit.
bool write_entry(ByteWriter& writer, nr_node& node, const nr_link& link, bool idle)
{
    nr_route& route = node.routes[link.index];
    const bool with_options = idle && !route.options_announced;
    const OptionList options = with_options ? node.options : OptionList();
    if (with_options && writer.size() + entry_head_size + options.bytes().size() > full_frame_size)
        return false;

    route.announced_time = std::min<uint32_t>(unreachable_time, link.time / 2 + offered_time(node, link));
    if (with_options || route.announced_time == unreachable_time)
        route.options_announced = with_options;
    writer.bytes(ax25_addr_bytes(node.call));
    writer.u8(node.hidden ? hidden_hops : node.hops);
    writer.u16_be(route.announced_time);
    writer.bytes(options.bytes());
    return true;
}

void visit(nr_link& link)
{
    if (probe_is_due(link))
        probe_link(link);
    else if (link.type == LinkType::connected)
        send_connected_broadcast(link);
    else
        while (link.type == LinkType::inp3 && inp_announce(link))
            proc_sleep(frame_gap_ms);
}

void inp_main()
{
    while (!proc_ending()) {
        proc_sleep(pass_interval_ms);
        for (nr_link& link : neighbour_links()) {
            if (link.type != LinkType::free)
                visit(link);
            proc_tick();
        }
    }
}

} // namespace

void inp_start()
{
    proc_new("INP", inp_main, inp_stack);
}

void inp_rxrif(const nr_link& link, ByteView information)
{
    for (ByteReader reader(information.subspan(1)); !reader.empty();) {
        const ax25_addr call = ax25_take_addr(reader);
        const uint8_t hops = reader.u8();
        const uint16_t time = reader.u16_be();
        const std::optional<OptionList> options = OptionList::read(reader);
        if (!options || !ax25_valid(call))
            return;
        inp_update(link, call, time, hops, *options);
    }
}

bool inp_announce(nr_link& link)
{
    const unsigned backlog = link.l2->send_ring.count();
    OwnedBuffer frame(backlog < max_announcement_backlog ? sgetbuf(announcement_reserve) : nullptr);
    if (!frame)
        return false;

    const bool idle = backlog == 0;
    bool full = false;
    std::array<uint8_t, max_info_length> information;
    ByteWriter writer(information);
    writer.u8(routing_signature);
    walk_nodes(link.cursor, [&](nr_node& node) {
        if (is_news(node, link, idle))
            full = !write_entry(writer, node, link, idle) || writer.size() >= full_frame_size;
        return !full;
    });
    if (writer.size() < entry_head_size)
        return false;
    set_information(*frame, pid_netrom, writer.written());
    send_to_neighbour(*link.l2, std::move(frame));
    return full;
}

} // namespace kelo
