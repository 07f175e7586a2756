// Enters what neighbours announce, and what the node itself offers, into the node table. Nothing here switches
// processes.
#pragma once

#include "netrom/node_table.h"

namespace kelo {

// An entry of a NODES broadcast that came over `link`.
void nr_update(const nr_link& link, const ax25_addr& call, uint8_t quality, std::optional<std::string_view> alias = {});

// An INP3 routing entry that came over `link`.
void inp_update(const nr_link& link, const ax25_addr& call, uint16_t time, uint8_t hops,
                const OptionList& options = {});

// Sets an alias that a neighbour gave, unless the node has other options beside its alias or is this node itself.
void node_setalias(nr_node& node, std::string_view alias);

// Offers a station as a node that is reached through this one. Quality 0 withdraws it.
void node_addlocal(const ax25_addr& call, uint8_t quality, std::string_view alias);

// Enters the node's own call, alias and subnet, and withdraws its former call. To be called whenever one has changed.
void nr_setmynode();

// Sets the IP subnet that the node announces as its own; prefix 0 for none.
void nr_setsubnet(const ip_net& subnet);

// Forgets the call and subnet under which the node entered itself.
void route_update_reset();

} // namespace kelo
