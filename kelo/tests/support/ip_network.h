// The running IP stack of a node 44.0.0.2, whose interfaces end in the test. The host 44.0.0.1 is on the SLIP line
// SDEV0.
#pragma once

#include "ip/interface.h"
#include "ip/transport_headers.h"

namespace kelo::test {

constexpr ip_addr host_ip{{44, 0, 0, 1}};
constexpr ip_addr node_ip{{44, 0, 0, 2}};

struct SentPacket {
    Interface interface;
    std::string to; // "QST" for an ARP request
    uint8_t pid;
    Bytes bytes;

    Datagram datagram() const { return parse_datagram(bytes).value(); }
};

// What the interfaces other than SLIP answer from now on.
inline SendResult link_result = SendResult::sent;

// Starts the sessions, `routed` and `tcpd`. Only the first call counts.
void start_ip();

// Runs a command line as the sysop and returns its output, with line feeds.
std::string ip_command(std::string_view line);

// The address that `text` must be.
ip_addr ip(std::string_view text);

// A datagram with a right checksum in `data`, if that is a whole ICMP, TCP or UDP message.
Datagram make_datagram(Protocol protocol, ip_addr source, ip_addr destination, Bytes data);
Datagram make_echo_request(ip_addr source, ip_addr destination, size_t data_size = 4);
Datagram make_udp(ip_addr source, ip_addr destination, uint16_t port, std::string_view text,
                  uint16_t source_port = 999);

// These let the node do all it can. `path` is written as in radio.h.
void from_slip(ByteView packet);
void from_slip(const Datagram& datagram);
void from_air(Interface interface, std::string_view path, uint8_t pid, ByteView packet);

// Moves the clock on in steps of `step` seconds, which is quicker than run_for.
void pass_seconds(unsigned seconds, unsigned step = 1);

// What has gone out since the last call.
std::vector<SentPacket> take_packets();

// The same as text: "SLIP SDEV0 44.0.0.2>44.0.0.1 icmp 3/1;", "AX25 QST arp;", or the number of another protocol.
std::string take_traffic();

} // namespace kelo::test
