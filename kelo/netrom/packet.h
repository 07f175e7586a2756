// NetROM packets: a header of 20 bytes and data, in the information field of an AX.25 frame.
//
// Inside the router every packet has the form of a received frame, and `l2` names the link that it came over.
#pragma once

#include "runtime/buffer.h"
#include "runtime/callsign.h"

namespace kelo {

constexpr size_t nr_header_size = 20;
constexpr size_t max_packet_data = max_info_length - nr_header_size;

// Stands at the start of routing information, in the place of a header.
constexpr uint8_t routing_signature = 0xFF;

enum class Opcode : uint8_t {
    network, // for the router: see `network_service`
    connect_request,
    connect_ack,
    disconnect_request,
    disconnect_ack,
    information,
    information_ack,
    dummy,
};

// The flags that share a byte with the opcode.
constexpr uint8_t flag_choke = 0x80;
constexpr uint8_t flag_nak = 0x40;
constexpr uint8_t flag_more = 0x20;

// Names one end of a circuit: a slot of that node's table, and which of the slot's connections is meant.
struct CircuitName {
    uint8_t index = 0;
    uint8_t id = 0;

    bool operator==(const CircuitName&) const = default;
};

// In a packet with `Opcode::network` the circuit name says what the data are.
namespace network_service {
constexpr CircuitName record_route{0, 1};
constexpr CircuitName text{0, 2};
constexpr CircuitName ip{12, 12};
} // namespace network_service

struct nr_header {
    ax25_addr origin{};
    ax25_addr destination{};
    uint8_t ttl = 0;
    CircuitName circuit{};
    uint8_t tx_sequence = 0;
    uint8_t rx_sequence = 0;
    Opcode opcode = Opcode::network;
    uint8_t flags = 0;

    bool has(uint8_t flag) const { return (flags & flag) != 0; }
    bool is_for(CircuitName service) const { return opcode == Opcode::network && circuit == service; }

    // The router's own packets carry a number of the sender's in the two sequence bytes.
    uint16_t tag() const { return rx_sequence << 8 | tx_sequence; }
};

// The header of a packet from this node to one of the router's services at another.
nr_header service_header(CircuitName service, const ax25_addr& destination, uint8_t ttl, uint16_t tag = 0);

// The header of a packet from this node with the end bit on its destination, as layer 4 and the probes have it.
nr_header transport_header(Opcode opcode, const ax25_addr& destination, uint8_t ttl);

// These take a packet that has a whole header.
nr_header read_header(const buffer& packet);
void write_header(buffer& packet, const nr_header& header);
ByteView packet_data(const buffer& packet);

// Whether the packet was made by this node.
bool came_over_local(const buffer& packet);

// Makes `frame` a received frame with this information, which may lie in the frame itself, and leaves room for 256
// bytes.
void set_information(buffer& frame, uint8_t pid, ByteView information);

// Adds to a received frame's information. The caller sees to it that this stays within 256 bytes.
void append_information(buffer& frame, ByteView more);

// Makes `frame` a packet of this node. `data` must fit, and may lie in the frame itself.
void build_packet(buffer& frame, const nr_header& header, ByteView data);

// A packet of this node in a new buffer; null unless more than `reserve` are free.
OwnedBuffer make_packet(unsigned reserve, const nr_header& header, ByteView data = {},
                        std::source_location where = std::source_location::current());

// Queues a packet, or routing information, as an I frame. False when the link is not up or refuses it.
bool send_to_neighbour(l2link& connection, OwnedBuffer packet);

} // namespace kelo
