// ICMP: errors about datagrams, echoes, and reports of the messages that the node receives.
#pragma once

#include "ip/datagram.h"

namespace kelo {

constexpr size_t icmp_header_size = 8;
constexpr size_t icmp_checksum_offset = 2;

enum class IcmpType : uint8_t {
    echo_reply = 0,
    unreachable = 3,
    source_quench = 4,
    redirect = 5,
    echo_request = 8,
    time_exceeded = 11,
    parameter_problem = 12,
};

struct IcmpKind {
    IcmpType type;
    uint8_t code = 0;

    friend constexpr bool operator==(const IcmpKind&, const IcmpKind&) = default;
};

constexpr IcmpKind icmp_net_unreachable{IcmpType::unreachable, 0};
constexpr IcmpKind icmp_host_unreachable{IcmpType::unreachable, 1};
constexpr IcmpKind icmp_protocol_unreachable{IcmpType::unreachable, 2};
constexpr IcmpKind icmp_port_unreachable{IcmpType::unreachable, 3};
constexpr IcmpKind icmp_fragmentation_needed{IcmpType::unreachable, 4};
constexpr IcmpKind icmp_prohibited{IcmpType::unreachable, 13};
constexpr IcmpKind icmp_source_quench{IcmpType::source_quench, 0};
constexpr IcmpKind icmp_ttl_exceeded{IcmpType::time_exceeded, 0};
constexpr IcmpKind icmp_reassembly_timeout{IcmpType::time_exceeded, 1};

struct icmp_header {
    IcmpKind kind;
    uint16_t checksum = 0;
    uint16_t identifier = 0;
    uint16_t sequence = 0; // in an error: its parameter
};

// Nothing when the header is cut.
std::optional<icmp_header> read_icmp_header(ByteReader& reader);

// Tells the source of a datagram what became of it, unless it is a multicast or an ICMP message other than an echo
// request. `parameter` is the MTU for `icmp_fragmentation_needed`. Never switches processes.
void icmp_error(IcmpKind kind, const Datagram& about, uint16_t parameter = 0);

// Sends one echo request. The user in `slot` gets a notice of what comes back.
void icmp_echo_request(ip_addr destination, uint16_t slot);

// Takes a whole ICMP datagram that is addressed to the node.
void icmp_input(const Datagram& datagram);

} // namespace kelo
