// The headers of TCP and UDP, which the router's compression, translation and trace read as well.
#pragma once

#include "ip/datagram.h"

namespace kelo {

constexpr size_t tcp_header_size = 20; // without options
constexpr size_t tcp_checksum_offset = 16;

constexpr uint16_t tcp_fin = 0x01;
constexpr uint16_t tcp_syn = 0x02;
constexpr uint16_t tcp_rst = 0x04;
constexpr uint16_t tcp_psh = 0x08;
constexpr uint16_t tcp_ack = 0x10;
constexpr uint16_t tcp_urg = 0x20;

struct tcp_header {
    uint16_t source_port = 0;
    uint16_t destination_port = 0;
    uint32_t seq = 0;
    uint32_t ack = 0;
    uint16_t flags = 0; // all twelve bits behind the data offset
    uint16_t window = 0;
    uint16_t checksum = 0;
    uint16_t urgent = 0;
    Bytes options = {};

    size_t size() const { return tcp_header_size + options.size(); }
    bool has(uint16_t any_of) const { return (flags & any_of) != 0; }
};

// Reads a header with its options. Nothing when it is cut or its data offset is too small.
std::optional<tcp_header> read_tcp_header(ByteReader& reader);

// The header, with its checksum as it stands, and the data.
Bytes tcp_bytes(const tcp_header& header, ByteView data);

constexpr size_t udp_header_size = 8;
constexpr size_t udp_checksum_offset = 6;

// The checksum field of a datagram whose sender computed none.
constexpr uint16_t udp_no_checksum = 0;

struct udp_header {
    uint16_t source_port = 0;
    uint16_t destination_port = 0;
    uint16_t length = 0;
    uint16_t checksum = 0;
};

// Nothing when the header is cut.
std::optional<udp_header> read_udp_header(ByteReader& reader);

// What stands in the checksum field for a computed checksum.
constexpr uint16_t udp_checksum_field(uint16_t computed)
{
    return computed == udp_no_checksum ? UINT16_MAX : computed;
}

} // namespace kelo
