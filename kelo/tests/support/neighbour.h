// The NetROM router of a node called N0NODE, with the test as its neighbours. Layer 2 does not run: packets go straight
// into the router and are taken straight out of the links' send rings.
#pragma once

#include "ax25/link.h"
#include "netrom/node_table.h"
#include "netrom/packet.h"

#include <string>
#include <vector>

namespace kelo::test {

// Starts the sessions, layer 4 with ten circuits and the router, whose alias is NODE. Port 0 has `acon` set.
void start_router(std::size_t capacity = 40);

// Lets time pass for the timers and processes, in steps of a tenth of a second, or of a second over long spans.
void pass_time(std::uint32_t ms);

struct Packet {
    nr_header header;
    std::string data = {};

    static Packet of(std::string_view information);
    std::string bytes() const;
};

// The seven bytes of a call.
std::string address(std::string_view call);

// One entry of a NODES broadcast, or of INP3 routing information.
std::string nodes_entry(std::string_view call, std::string_view alias, std::string_view via, std::uint8_t quality);
std::string inp_entry(std::string_view call, std::uint8_t hops, std::uint16_t time, std::string_view options = {});

std::string alias_option(std::string_view alias);

// A station with a layer-2 connection to the node.
class Neighbour {
public:
    explicit Neighbour(std::string_view callsign, int port = 0);

    ax25_addr call;
    l2link& l2;

    // Makes it a neighbour of this type whose link has been measured, and is not due to be again for a while.
    nr_link& join(LinkType type, std::uint32_t link_time = 10);

    // These let the node do all it can before they return.
    void send(std::string_view information);
    void send(const Packet& packet) { send(packet.bytes()); }
    void broadcast(std::string_view information);
    void hang_up();

    // The information fields that the node has sent since the last call.
    std::vector<std::string> take();
};

} // namespace kelo::test
