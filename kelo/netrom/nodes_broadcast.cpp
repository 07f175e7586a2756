#include "netrom/nodes_broadcast.h"

#include "ax25/frame.h"
#include "ax25/link_table.h"
#include "command/node_config.h"
#include "netrom/broadcast_list.h"
#include "netrom/inp.h"
#include "netrom/round_trip.h"
#include "netrom/route_update.h"
#include "netrom/ui_queue.h"
#include "netrom/work_queue.h"
#include "os/clock.h"
#include "runtime/log.h"

namespace kelo {
namespace {

constexpr size_t broadcast_stack = 800;

constexpr uint32_t cycle_lead_ms = 20'000;
constexpr uint32_t batch_gap_ms = 300;
constexpr uint32_t cycle_rest_ms = 40'000;

// A call, its alias, its neighbour and a quality.
constexpr size_t entry_size = 2 * ax25_addr_size + alias_length + 1;
constexpr size_t entries_per_frame = 11;
constexpr size_t max_entries_size = entries_per_frame * entry_size;

// The signature and the sender's alias.
constexpr size_t ui_head_size = 1 + alias_length;

// A smaller gain is not worth telling a connected neighbour before the node's turn.
constexpr int noticeable_gain = 10;

const RouterParameters& settings = node_config.router;

WorkQueue received;
uint16_t broadcast_cursor;
uint16_t last_sent_stamp;
bool broadcast_forced = true;

bool is_public(const nr_node& node)
{
    return !node.hidden && !ax25_cmp(node.call, l2_mycall());
}

void write_entry(ByteWriter& writer, const nr_node& node, uint8_t quality)
{
    writer.bytes(ax25_addr_bytes(node.call));
    writer.text(node_alias6(node));
    writer.bytes(ax25_addr_bytes(node_nbcall(node).value_or(ax25_copy(l2_mycall()))));
    writer.u8(quality);
}

bool is_due_on_air(const nr_node& node, uint16_t stamp)
{
    if (node.quality < node.broadcast_quality)
        return true;
    if (stamp_age(stamp, node.broadcast_stamp) < settings.broadca)
        return false;
    return node.broadcast_stamp == 0 || (node.obsolescence >= settings.minBcas && node.quality >= settings.minQual);
}

bool is_due_on_link(const nr_node& node, const nr_link& link, uint16_t stamp)
{
    const nr_route& route = node.routes[link.index];
    if (node.quality < route.sent_quality)
        return true;
    const int quality_there = node.neighbour == link.l2 ? 0 : (node.quality * link.quality + 128) / 256;
    if (quality_there < settings.minQual)
        return false;
    if (route.sent_stamp != 0 && stamp_age(stamp, route.sent_stamp) < settings.broadca)
        return route.sent_quality + noticeable_gain < node.quality && link.l2->send_ring.empty();
    return node.obsolescence >= settings.minBcas;
}

bool has_own_exchange(const ax25_addr& station)
{
    return std::ranges::any_of(neighbour_links(), [&](const nr_link& link) {
        return (link.type == LinkType::connected || link.type == LinkType::inp3) && ax25_cmp(link.call, station);
    });
}

void send_to_list(ByteView information)
{
    for (const nr_bcdest& record : broadcast_list()) {
        if (has_own_exchange(record.path.dest))
            continue;
        buffer* frame = sgetbuf(announcement_reserve);
        if (!frame) {
            netlog("No broadcast buffer");
            continue;
        }
        ax25_path path = record.path;
        path.source = ax25_copy(l2_mycall());
        build_ui_frame(*frame, record.port, path, pid_netrom, information);
        nr_uisend(frame, false);
    }
}

// Broadcasts the next entries that are due. False when there was nothing to send.
bool broadcast_batch(uint16_t stamp, bool even_if_empty)
{
    std::array<uint8_t, ui_head_size + max_entries_size> information;
    ByteWriter writer(information);
    writer.u8(routing_signature);
    writer.text(settings.alias, alias_length, ' ');
    walk_nodes(broadcast_cursor, [&](nr_node& node) {
        if (is_public(node) && is_due_on_air(node, stamp)) {
            node.broadcast_quality = std::max(0, node.quality - 1);
            node.broadcast_stamp = stamp;
            write_entry(writer, node, node.broadcast_quality);
        }
        return writer.room() != 0;
    });
    if (writer.size() == ui_head_size && !even_if_empty)
        return false;
    send_to_list(writer.written());
    return true;
}

void send_broadcasts()
{
    while (!proc_ending()) {
        const uint16_t stamp = bc_stamp();
        proc_sleep(cycle_lead_ms);
        if (proc_ending())
            return;
        while (broadcast_batch(stamp, broadcast_forced || stamp_age(stamp, last_sent_stamp) > settings.broadca)) {
            broadcast_forced = false;
            last_sent_stamp = stamp;
            proc_sleep(batch_gap_ms);
        }
        proc_sleep(cycle_rest_ms);
    }
}

// The neighbour reaches the node through us, so he is no way to it, and may have to be put right.
void take_entry_via_us(const nr_link& link, const ax25_addr& call, uint8_t quality)
{
    if (quality >= node_quality(call)) {
        netlog("Quality of %a (%d) fm %a via me (%d) too high", call, quality, link.call, node_quality(call));
        node_touch(call);
    }
    const nr_node* node = node_find(call);
    if (const auto first_hop = node ? node_nbcall(*node) : std::nullopt; first_hop && ax25_cmp(*first_hop, link.call)) {
        node_touch(call);
        netlog("Loop to %a via %a detected", call, link.call);
    }
    nr_update(link, call, 0);
}

void take_entries(const nr_link& link, ByteView entries)
{
    for (ByteReader reader(entries); reader.remaining() >= entry_size;) {
        const ax25_addr call = ax25_take_addr(reader);
        const std::string_view alias = reader.text(alias_length);
        const ax25_addr neighbour = ax25_take_addr(reader);
        const uint8_t quality = reader.u8();
        if (ax25_cmp(neighbour, l2_mycall()))
            take_entry_via_us(link, call, quality);
        else
            nr_update(link, call, quality, alias);
    }
}

bool is_broadcast_for_us(const ax25_path& path, int port)
{
    return (ax25_cmp(path.dest, l2_mycall()) || ax25_cmp(path.dest, ax25_aton("NODES"))) &&
           !ax25_cmp(path.source, l2_mycall()) && nrlink_admits(port, path.source);
}

void take_from_air(const buffer& frame)
{
    ByteReader reader(frame.received_info());
    const uint8_t signature = reader.u8();
    const std::string_view alias = reader.text(alias_length);
    const ax25_path path = frame_path(frame);
    if (!reader.ok() || signature != routing_signature || !is_broadcast_for_us(path, frame.port))
        return;
    const nr_link* link = nr_rxlink(frame);
    if (!link || link->type != LinkType::broadcast)
        return;
    nr_update(*link, path.source, best_quality, alias);
    take_entries(*link, reader.rest());
}

// Until both ends agree on the link's type, either may send what the other does not expect.
void take_from_connection(const buffer& frame)
{
    const nr_link* link = nrlink_find(frame.l2);
    if (!link)
        return;
    const bool is_inp3 = frame.received_info().front() == routing_signature;
    if (is_inp3 && link->type == LinkType::inp3)
        inp_rxrif(*link, frame.received_info());
    else if (!is_inp3 && link->type == LinkType::connected)
        take_entries(*link, packet_data(frame).subspan(connected_broadcast_mark.size()));
    else
        netlog("Illegal link type (%d)", link->type);
}

void take_routing_information(OwnedBuffer frame)
{
    if (frame->l2 == &l2_unproto())
        take_from_air(*frame);
    else
        take_from_connection(*frame);
}

} // namespace

uint16_t bc_stamp()
{
    return static_cast<uint16_t>(os_time() | 1);
}

void broadcasts_start()
{
    proc_new("TxNRBC", send_broadcasts, broadcast_stack);
    received.start("RxNRBC", take_routing_information, broadcast_stack);
}

void force_broadcast()
{
    broadcast_forced = true;
}

void routing_input(OwnedBuffer frame)
{
    received.put(std::move(frame));
}

void send_connected_broadcast(nr_link& link)
{
    if (link.l2->send_ring.count() >= max_announcement_backlog)
        return;
    OwnedBuffer packet = make_packet(announcement_reserve, l3rtt_header(), bytes_of(connected_broadcast_mark));
    if (!packet)
        return;

    const uint16_t stamp = bc_stamp();
    std::array<uint8_t, max_entries_size> entries;
    ByteWriter writer(entries);
    walk_nodes(link.cursor, [&](nr_node& node) {
        if (is_public(node) && is_due_on_link(node, link, stamp)) {
            node.routes[link.index].sent_quality = node.quality;
            node.routes[link.index].sent_stamp = stamp;
            write_entry(writer, node, node.quality);
        }
        return writer.room() != 0;
    });
    if (writer.size() == 0)
        return;
    append_information(*packet, writer.written());
    send_to_neighbour(*link.l2, std::move(packet));
}

void broadcasts_reset()
{
    broadcast_forced = true;
    broadcast_cursor = 0;
    last_sent_stamp = 0;
}

} // namespace kelo
