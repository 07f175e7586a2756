// The listings of links and ports.
#pragma once

#include "ax25/link.h"

namespace kelo {

// The terminal counts its host-mode polls here; the status page shows their rates and clears them.
struct HostPolls {
    uint32_t channel = 0;  // `G` on a channel
    uint32_t extended = 0; // of channel 255
};

inline HostPolls host_polls;

// Forgets the polls counted.
void host_polls_reset();

// Notes the moment from which the first status page counts its rates.
void l2_status_init();

// Two lines of a connection's duration, quality and throughput.
void link_statlines(const link_stats& stats);

// The arguments "[+] [call] [+]" of a listing of connections.
struct ListingFilter {
    bool details = false;
    std::optional<ax25_addr> call;
};

ListingFilter parse_listing_filter(std::string_view arguments);

// `saps 2 [+] [call] [+]`: the links in use, or those of one call; '+' adds the details.
void l2_linklist(std::string_view arguments);

// Links, free buffers, ports, rates and TNC options.
void l2_statuspage();

// The port's line of the start banner, if it has a baud rate.
void port_baudline(int port);

} // namespace kelo
