// TCP segments on their way in and out.
#pragma once

#include "ip/tcp/tcp_socket.h"
#include "ip/transport_headers.h"

namespace kelo {

// A received segment. Its data lies in the datagram that it was read from.
struct Segment : tcp_header {
    Endpoint from;
    Endpoint to;
    ByteView data;

    // The sequence numbers that it takes.
    uint32_t length() const { return data.size() + has(tcp_syn) + has(tcp_fin); }
};

// Nothing when the header is malformed or, which is logged, the checksum is wrong.
std::optional<Segment> read_segment(const Datagram& datagram);

// Fills in the ports and the checksum and hands the segment to IP. False when buffers are too short for it.
bool send_segment(const Endpoint& from, const Endpoint& to, tcp_header header, ByteView data = {});

// Refuses a segment, unless it is a reset itself.
void answer_with_reset(const Segment& segment);

// The option that announces a segment size.
Bytes mss_option(uint16_t size);

// The segment size after the options of a SYN. `current` is 0 while there is none yet, and so may be the result.
uint32_t mss_after_options(ByteView options, uint32_t current);

} // namespace kelo
