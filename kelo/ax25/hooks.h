// What layer 2 needs from the layers above it. The hooks for frames are called by the HDLC process with the layer-2
// lock held and no link locked.
#pragma once

#include "ax25/link_table.h"

namespace kelo {

// How a frame for layer 3 came in; it stands in the buffer's `control` field and is the number of an IP interface.
constexpr uint8_t came_over_link = 2;
constexpr uint8_t came_as_datagram = 4;

struct L2Hooks {
    // Looks at a frame that has yet to pass its last digipeater. True sends it to `digipeat`, false to its link.
    bool (*via)(const buffer& frame) = [](const buffer&) { return true; };

    // Repeats a received frame, or frees it.
    void (*digipeat)(buffer* frame) = [](buffer* frame) { freebuf(frame); };

    // Takes over a SABM that has no link and comes from a station on the connect list.
    void (*connect_request)(buffer* frame) = [](buffer* frame) { freebuf(frame); };

    // Offers a chain to layer 3. True when it was taken over.
    bool (*pid_dispatch)(buffer* chain) = [](buffer*) { return false; };

    // Tells of a link that has ended, before its record can be used again. Unlike the others it finds the link locked.
    void (*link_ended)(const l2link& link) = [](const l2link&) {};

    // Whether the node answers to this call.
    bool (*is_my_call)(const ax25_addr& call) = [](const ax25_addr& call) { return ax25_cmp(call, l2_mycall()); };
};

inline L2Hooks l2_hooks;

} // namespace kelo
