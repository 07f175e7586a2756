// Compression of TCP/IP headers on one link (RFC 1144). Every compressed header that is sent names its connection.
#pragma once

#include "ip/transport_headers.h"

#include <array>

namespace kelo {

// Where the type travels in the packet, these are the bits that mark it in the first byte.
enum class VjType : uint8_t { ip = 0x40, uncompressed_tcp = 0x70, compressed_tcp = 0x80 };

constexpr size_t vj_connection_count = 16;

// The last segment of one connection, as both ends remember it.
struct VjSegment {
    ip_header ip;
    tcp_header tcp;
    size_t data_size = 0;
};

struct VjStatistics {
    uint32_t packets_out = 0;
    uint32_t compressed_out = 0;
    uint32_t searches = 0;
    uint32_t misses = 0;
    uint32_t uncompressed_in = 0;
    uint32_t compressed_in = 0;
    uint32_t errors_in = 0;
    uint32_t tossed = 0;
};

struct vj_state {
    std::array<std::optional<VjSegment>, vj_connection_count> sent;
    std::array<std::optional<VjSegment>, vj_connection_count> received;

    // The numbers of the sending connections, the most recently used first.
    std::array<uint8_t, vj_connection_count> by_last_use{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};

    // None at the start and after an error: packets that name no connection are then tossed.
    std::optional<uint8_t> last_received;

    VjStatistics statistics;
};

struct VjPacket {
    VjType type;
    Bytes bytes; // without the mark of the type
};

// The shortest form in which the other end can restore a datagram.
VjPacket vj_compress(const Datagram& datagram, vj_state& state);

// Restores a compressed or uncompressed TCP packet, with or without the mark of its type. Nothing when that does not
// give a valid datagram.
std::optional<Datagram> vj_uncompress(ByteView packet, VjType type, vj_state& state);

} // namespace kelo
