// The AX.25 endpoint: a layer-2 link as a connection behind a handle.
#pragma once

#include "ax25/link.h"
#include "session/hooks.h"

namespace kelo {

// The connection object is the `l2link`.
extern const l7_methods ax25_methods;

// Starts a link. One made in a user's name shows the way the user came, and then the node, as digipeaters that have
// been passed. Without a port, FlexNet, the heard list or the default port decides. Null when no link is free, the port
// has no driver or such a link exists.
l2link* l2sap_connect(const ConnectRequest& request);

// Starts a link from `local` by the words "[port:]call [v] digipeater..." on `port`, with no routing. Null on failure.
l2link* l2sap_open(const ax25_addr& local, int port, pcb* owner, std::span<const std::string_view> words);

// The digipeaters between the link's peer and the node, from the peer's end: at most three, and none beyond the first
// that FlexNet can reach.
ViaList l2sap_digis(const l2link& link);

// The links' lines of the `user` command.
void l2sap_lines(const ConnectionFilter& filter);

// `disc 2 <link number>`.
void l2sap_disc(std::string_view arguments);

// The closing columns of a connection's line in a listing, with the line end: duration, bytes, quality, throughput.
std::string link_stats_columns(const link_stats& stats);

} // namespace kelo
