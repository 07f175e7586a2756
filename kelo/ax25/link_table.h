// The node's link records, and the hash table through which a frame finds its link.
#pragma once

#include "ax25/link.h"

#include <span>

namespace kelo {

// Makes `count` disconnected records, the unproto link included.
void l2_linktable_init(size_t count);

// Every record. The first is the unproto link.
std::span<l2link> l2_links();

// Record 0, which is never connected. It holds the node's call, the default port and the path of the operator's UI
// frames.
l2link& l2_unproto();

// The node's call.
const ax25_addr& l2_mycall();

// The place of a record in l2_links().
int l2_linknumber(const l2link& link);

// A free record, or none. Records are handed out in turn, and one stays free until its state is changed.
LockedLink l2_linkalloc();

// Sets the local call of every disconnected record, and so the node's call.
void l2_setlocalall(std::string_view call);

// Enters the link under its path and port, gives it the port's settings and joins it to the port's DAMA round. False
// when an equal link, or this one, is entered already, or when it would connect a call to itself without digipeaters.
bool l2_linkinsert(l2link& link);

// Takes the link out of the table and out of DAMA. Does nothing when it is not entered.
void l2_linkremove(l2link& link);

// The link that a received frame belongs to: the same calls, port and digipeaters.
LockedLink l2_findlink_rx(const buffer& frame);

// A link between the two calls, on any port and path. With `connected_only`, none that is being set up or taken down.
LockedLink l2_findlink(const ax25_addr& remote, const ax25_addr& local, bool connected_only = false);

} // namespace kelo
