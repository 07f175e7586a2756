// The HDLC process, which drives layer 2: it runs the node's timers, takes in the received frames and carries out the
// events that other processes post.
#pragma once

#include "ax25/link.h"

namespace kelo {

enum class LinkEvent : uint8_t {
    connect = 1, // sends the SABM of a link in `setup`
    disconnect,
    receiver_ready,
    data_queued,
    accept,            // answers an `offered` link with UA
    refuse,            // answers an `offered` link with DM
    connect_preset_t1, // as `connect`, but keeps trying for three times the link's `t1_ms`
};

// Held by HDLC for each round, and by any other process that sends frames itself.
inline bytelock layer2_lock;

// Brings layer 2 up with `link_count` records, the unproto link included. The ports and the buffer pool must exist.
void l2_init(size_t link_count, size_t heard_size);

// Puts layer 2 back as before `l2_init`: no event, no heard station, an empty transmit ring and only the unproto link.
// HDLC must have ended; the frames of the ring go with the pool.
void l2_reset();

// Posts an event for the next round. Takes no lock. False, and logged, when too many are waiting.
bool l2_event(l2link& link, LinkEvent event);

// One round of timers, received frames and events.
void l2_round();

// The rounds so far; wraps.
uint32_t l2_round_count();

// The body of the HDLC process.
void l2_main();

} // namespace kelo
