// The trace of the datagrams that pass the router. It costs nothing while nobody reads it.
#pragma once

#include "ip/interface.h"
#include "runtime/broadcast_queue.h"

namespace kelo {

// What the trace keeps of a datagram: as much of its start as fits one buffer.
struct TraceRecord {
    bool sent;
    Interface interface;
    uint8_t port;
    hwaddr link_address; // of the neighbour
    ByteView bytes;
};

// Empties the trace, which must have no readers.
void trace_init();

// The queue to subscribe to.
abo_queue& trace_queue();

// These never switch processes.
void trace_received(const Datagram& datagram, Interface interface, const hwaddr& from, uint8_t port);
void trace_sent(const Datagram& datagram, Interface interface, const hwaddr& to);

// The record in a buffer of the queue. Its bytes stay in the buffer.
TraceRecord trace_read(const buffer& entry);

} // namespace kelo
