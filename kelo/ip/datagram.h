// IPv4 datagrams. Between processes and on the links they travel as bytes in chains of buffers; whoever works on one
// takes it apart into a Datagram first, so no length from outside is used twice or across the end of a buffer.
#pragma once

#include "runtime/bytes.h"
#include "runtime/ip_addr.h"

#include <vector>

namespace kelo {

using Bytes = std::vector<uint8_t>;

constexpr size_t ip_header_size = 20; // without options
constexpr size_t ip_max_datagram = 65535;
constexpr uint8_t ip_version = 4;

// Places in the header.
constexpr size_t ip_length_offset = 2;
constexpr size_t ip_protocol_offset = 9;
constexpr size_t ip_checksum_offset = 10;
constexpr size_t ip_source_offset = 12;
constexpr size_t ip_destination_offset = 16;

// The parts of the fragment field.
constexpr uint16_t ip_dont_fragment = 0x4000;
constexpr uint16_t ip_more_fragments = 0x2000;
constexpr uint16_t ip_offset_mask = 0x1FFF;
constexpr size_t ip_fragment_unit = 8;

enum class Protocol : uint8_t { icmp = 1, tcp = 6, udp = 17, ax25 = 93 };

// The lengths and the checksum are no fields: they follow from the rest.
struct ip_header {
    uint8_t tos = 0;
    uint16_t id = 0;
    uint16_t fragment = 0;
    uint8_t ttl = 0;
    Protocol protocol{};
    ip_addr source = {};
    ip_addr destination = {};
    Bytes options = {};

    size_t size() const { return ip_header_size + options.size(); }
    size_t fragment_offset() const { return (fragment & ip_offset_mask) * ip_fragment_unit; }
    bool more_fragments() const { return (fragment & ip_more_fragments) != 0; }
    bool is_fragment() const { return more_fragments() || fragment_offset() != 0; }
};

struct Datagram {
    ip_header header;
    Bytes data = {};

    size_t size() const { return header.size() + data.size(); }
};

// Whether an address is of class D.
constexpr bool is_multicast(ip_addr address)
{
    return ip_net{{{224, 0, 0, 0}}, 4}.contains(address);
}

// The next four bytes as an address.
ip_addr take_ip_addr(ByteReader& reader);

// Reads a header with its options. Nothing when it is cut or calls itself shorter than a header can be.
std::optional<ip_header> read_ip_header(ByteReader& reader);

enum class DatagramFault { none, malformed, length, checksum };

// What keeps `bytes` from being exactly one IPv4 datagram.
DatagramFault ip_check(ByteView bytes);

// Nothing when ip_check finds a fault.
std::optional<Datagram> parse_datagram(ByteView bytes);

// The datagram as it is sent, with its lengths and header checksum.
Bytes wire_bytes(const Datagram& datagram);

// The sum of the words that the TCP and UDP checksums cover besides the datagram's data.
uint32_t pseudo_header_sum(const Datagram& datagram);

} // namespace kelo
