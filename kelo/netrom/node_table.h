// Every NetROM node that is known, with one route per link and the best of them.
//
// Nothing here switches processes, so the table needs no lock: a pass over the largest one takes a fraction of a time
// slice. A reference to a node holds until the next switch.
#pragma once

#include "ax25/link.h"
#include "netrom/neighbour.h"
#include "netrom/node_options.h"

#include <memory>
#include <string>
#include <vector>

namespace kelo {

// What one neighbour has said about a node, and what it has been told.
struct nr_route {
    // On links that use qualities.
    uint8_t quality = 0;
    uint8_t obsolescence = 0; // counts down; 0 makes the route unusable
    uint8_t sent_quality = 0;
    uint16_t sent_stamp = 0;

    // On INP3 links.
    uint16_t reported_time = unreachable_time;
    uint16_t announced_time = unreachable_time;
    uint8_t reported_hops = unreachable_hops;
    bool options_announced = false;
};

struct nr_node {
    ax25_addr call{};
    OptionList options;
    bool hidden = false; // its alias begins with '#'
    std::array<nr_route, link_slots> routes{};

    // The chosen route.
    l2link* neighbour = nullptr; // the unproto link for a node that is reached over LOCAL
    uint8_t slime_trail = 0;     // counts down while `neighbour` is only known from the node's own traffic
    uint16_t time = unreachable_time;
    uint8_t hops = unreachable_hops;
    uint8_t quality = 0;
    uint8_t obsolescence = 0;

    // The last NODES broadcast that carried it.
    uint16_t broadcast_stamp = 0; // 0 for none
    uint8_t broadcast_quality = 0;

    // Layer 4's estimate of the round trip, in ms.
    int32_t rtt_mean = 0;      // scaled by 8
    int32_t rtt_deviation = 0; // scaled by 4
    uint32_t retry_time = 0;
};

struct NodeTable {
    std::vector<std::unique_ptr<nr_node>> nodes; // sorted by the bytes of their calls
    size_t capacity = 0;
    pcb* cleaner = nullptr; // woken when the table grows beyond its threshold

    size_t threshold() const { return capacity / 4 * 3; }
};

inline NodeTable node_table;

// Routes slower than this are not taken. It closes in while the table is crowded.
inline uint16_t nr_horizon = unreachable_time;

// The horizon as a quality.
inline uint8_t nr_minqual()
{
    return time2qual(nr_horizon);
}

// The destination of round-trip probes, which is never a node.
const ax25_addr& l3rtt_call();

void node_table_init(size_t capacity);

// Forgets every node and the process that cleans the table, as before the first `node_table_init`.
void node_table_reset();

// Null for an unknown node.
nr_node* node_find(const ax25_addr& call);

// The node, entered without a route if it is new. Null, and logged, for an invalid call or a full table.
nr_node* node_add(const ax25_addr& call);

// Removes the nodes that have no route and whose loss every neighbour has been told of.
void nodes_drop_lost();

// The first node whose call comes behind `call`; the first of all behind no address. For walks that switch processes.
nr_node* node_after(const ax25_addr& call);

// Offers each node once to `visit`, beginning behind `cursor`, until it returns false. The cursor is left at the last
// node offered.
template <class Visitor>
void walk_nodes(uint16_t& cursor, Visitor visit)
{
    const size_t count = node_table.nodes.size();
    for (size_t step = 0; step < count; ++step) {
        cursor = cursor + 1U < count ? cursor + 1 : 0;
        if (!visit(*node_table.nodes[cursor]))
            return;
    }
}

// The time to a node over one link; `unreachable_time` or more when the link has no route to it.
uint32_t route_time(const nr_link& link, const nr_route& route);

// Chooses the node's best route.
void node_route(nr_node& node);

// Leads the node's packets back over the link on which one of its own came.
void node_learn(nr_node& node, l2link& connection);

// Forgets the node's slime trail, if it has one.
void node_unlearn(nr_node& node);

// Forgets every slime trail over a link.
void nodes_unlearn(const l2link& connection);

// Has the next broadcast carry the node, which is entered if need be.
void node_touch(const ax25_addr& call);

uint32_t node_count();
bool node_known(const ax25_addr& call);

// The first hop to a node, or null.
l2link* node_neighbour(const ax25_addr& call);

// 0 for an unknown node.
uint8_t node_quality(const ax25_addr& call);

// The call of the node's first hop; nothing when it has none or is reached over LOCAL.
std::optional<ax25_addr> node_nbcall(const nr_node& node);

// The time to live of packets for a node.
uint8_t node_ttl(const ax25_addr& call);

// At most six characters; "#tmp" for a node without an alias.
std::string node_aliastext(const nr_node& node);

// The alias for a NODES entry, which pads it to six characters.
std::string node_alias6(const nr_node& node);

// The first node with this alias, in either case.
std::optional<ax25_addr> node_byalias(std::string_view alias);

// The node with this alias, or else the word as a call.
ax25_addr node_byname(std::string_view word);

// Finds the node whose IP subnet holds `address` most closely. Returns the length of its prefix, or 0 for none.
int nr_ipnode(ip_addr address, ax25_addr& call);

// How long layer 4 waits for an answer from the node, in ms.
uint32_t node_rto(const ax25_addr& call);

// Takes a round trip of layer 4 into the node's retry time.
void node_rttupdate(const ax25_addr& call, uint32_t sample_ms);

} // namespace kelo
