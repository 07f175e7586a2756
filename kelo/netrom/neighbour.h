// The links to the neighbouring NetROM nodes. Each stands on a layer-2 connection; the first is the node itself.
#pragma once

#include "ax25/link.h"
#include "netrom/quality.h"

namespace kelo {

// How a neighbour exchanges its routes.
enum class LinkType : uint8_t {
    free,
    broadcast, // "Q BC": NODES broadcasts in UI frames
    connected, // "N Con": the same entries over the connection
    inp3,      // "Inp 3": times instead of qualities
};

struct nr_link {
    l2link* l2 = nullptr; // null while the slot is free
    ax25_addr call{};
    LinkType type = LinkType::free;
    uint8_t index = 0; // of the link, and of its route in every node

    uint32_t time = unreachable_time; // the cost of this hop
    uint8_t quality = 0;
    uint8_t fixed_quality = 0; // set by the operator; 0 has the link measured

    // Round trips in ms; 0 while unknown.
    uint32_t last_rtt = 0;
    uint32_t smoothed_rtt = 0;
    uint32_t peer_rtt = 0;

    uint32_t probe_time = 0; // on `msclock`
    bool probe_answered = true;
    uint16_t probed_horizon = 0;              // what our last probe gave as the largest time that we accept
    uint16_t peer_maximum = unreachable_time; // the largest time that the neighbour accepts

    uint16_t cursor = 0; // the node at which the last announcement stopped

    bool uses_qualities() const { return type == LinkType::broadcast || type == LinkType::connected; }
};

constexpr size_t link_slots = 20;

inline std::array<nr_link, link_slots> nr_links;

// Forgets every link, the local one too, until `nrlink_init` makes them again.
void nr_links_reset();

// Routes over this link end in the node itself.
inline nr_link& local_link()
{
    return nr_links.front();
}

// The other slots, the free ones included.
inline std::span<nr_link> neighbour_links()
{
    return std::span(nr_links).subspan(1);
}

// Makes the first slot LOCAL and the others free. Layer 2 must be up.
void nrlink_init();

std::string_view link_type_name(LinkType type);

// Whether a layer-2 link is far enough to take packets.
inline bool is_up(const l2link& link)
{
    return link.state >= LinkState::connected;
}

// Whether the station may become a neighbour: its port has `acon` set or it is on the broadcast list.
bool nrlink_admits(int port, const ax25_addr& station);

// The neighbour on a layer-2 link, or null.
nr_link* nrlink_find(const l2link* connection);

// As `nrlink_find`, but a station that is admitted gets a slot if one is free, and its link passes to Trash.
nr_link* nrlink_get(l2link& connection);

// The neighbour that sent a UI frame. A station without a connection is called, and has its slot from then on. Null
// while a connection is being set up or taken down.
nr_link* nr_rxlink(const buffer& frame);

// Frees the slot of the neighbour on this link, if there is one.
void nrlink_down(const l2link& connection);

// Starts the link afresh with this type: unmeasured and without routes.
void nrlink_settype(nr_link& link, l2link& connection, LinkType type);

// Sets the cost of the hop and chooses every node's route anew.
void nrlink_settime(nr_link& link, uint32_t time);

} // namespace kelo
