// Where NODES broadcasts go. A station on this list may become a neighbour even on a port without `acon`.
#pragma once

#include "runtime/callsign.h"

#include <vector>

namespace kelo {

struct nr_bcdest {
    uint8_t port = 0;
    ax25_path path{};    // without a source
    uint8_t quality = 0; // of the link to this station; 0 has it measured
};

// Sorted by port, call and digipeaters.
const std::vector<nr_bcdest>& broadcast_list();

// Reads BROADCAS.CFG.
void bcdest_load();

// Empties the list, as before `bcdest_load`; the file stays as it is.
void bcdest_reset();

// The first record for this port and station, or null.
const nr_bcdest* bcdest_find(int port, const ax25_addr& station);

// `router bc add|delete|list|send`.
void cmd_router_bc(std::string_view arguments);

} // namespace kelo
