// Packets of any length in buffers of the pool. Nothing here waits for a buffer: IP loses a packet rather than take
// what the radio links need.
#pragma once

#include "ip/datagram.h"
#include "runtime/buffer.h"

namespace kelo {

// What the node's own packets leave in the pool, and what those in transit leave.
constexpr unsigned new_packet_reserve = 150;
constexpr unsigned transit_reserve = 100;

// Outgoing information, cut as layer 2 sends it. Null unless `reserve` buffers stay free.
OwnedBuffer packet_chain(ByteView packet, uint8_t pid, unsigned reserve,
                         std::source_location where = std::source_location::current());

// As packet_chain, with the head in the form of a received frame.
OwnedBuffer received_chain(ByteView packet, uint8_t pid, unsigned reserve,
                           std::source_location where = std::source_location::current());

// The information of a chain whose head has the form of a received frame.
Bytes received_bytes(const buffer& head);

// Received chains on their way to a process, limited by the buffers that they hold.
class ChainQueue {
public:
    explicit constexpr ChainQueue(unsigned limit) : limit_(limit) {}

    bool full() const { return buffers_ > limit_; }
    bool empty() const { return chains_.count == 0; }

    // Takes over a chain, even when the queue is full.
    void push(buffer* chain);

    // The oldest chain, or null.
    OwnedBuffer pop();

private:
    bufqueue chains_;
    unsigned buffers_ = 0;
    unsigned limit_;
};

} // namespace kelo
