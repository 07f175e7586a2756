// The bytes of one direction of a connection: not yet acknowledged, or not yet read.
#pragma once

#include "ip/tcp/tcp_socket.h"

#include <array>

namespace kelo {

class ByteRing {
public:
    size_t count() const { return count_; }
    size_t room() const { return bytes_.size() - count_; }
    bool empty() const { return count_ == 0; }

    // `data` must fit.
    void append(ByteView data)
    {
        for (const uint8_t byte : data)
            bytes_[(start_ + count_++) % bytes_.size()] = byte;
    }

    // Fills `destination` from the byte at `offset` on; that many must be there.
    void peek(size_t offset, ByteSpan destination) const
    {
        for (uint8_t& byte : destination)
            byte = bytes_[(start_ + offset++) % bytes_.size()];
    }

    // Forgets the oldest `count` bytes; that many must be there.
    void drop(size_t count)
    {
        start_ = (start_ + count) % bytes_.size();
        count_ -= count;
    }

private:
    std::array<uint8_t, tcp_ring_size> bytes_{};
    size_t start_ = 0;
    size_t count_ = 0;
};

} // namespace kelo
