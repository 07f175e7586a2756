// NODES broadcasts, in UI frames and over connections: the processes TxNRBC and RxNRBC.
#pragma once

#include "netrom/neighbour.h"

namespace kelo {

// The data of a packet that carries a broadcast over a connection begin with this.
constexpr std::string_view connected_broadcast_mark = "BROAD";

// Announcements leave the rest of a layer-2 link's send ring to the traffic.
constexpr unsigned max_announcement_backlog = 16;
constexpr unsigned announcement_reserve = 40;

// The time of day in 16 bits of seconds; never 0.
uint16_t bc_stamp();

// The seconds from an older stamp to a newer one.
inline uint16_t stamp_age(uint16_t now, uint16_t then)
{
    return now - then;
}

void broadcasts_start();

// Has the next cycle send a frame even if there is nothing new.
void force_broadcast();

// Queues routing information of any kind for RxNRBC.
void routing_input(OwnedBuffer frame);

// Sends an "N Con" neighbour one packet of the entries that are due, if there are any.
void send_connected_broadcast(nr_link& link);

// Lets the next cycle broadcast every route from the first, as after the node's start.
void broadcasts_reset();

} // namespace kelo
