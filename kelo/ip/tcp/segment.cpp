#include "ip/tcp/segment.h"

#include "ip/checksum.h"
#include "ip/output.h"
#include "runtime/log.h"

namespace kelo {
namespace {

constexpr uint8_t option_end = 0;
constexpr uint8_t option_padding = 1;
constexpr uint8_t option_mss = 2;
constexpr uint8_t option_head_size = 2;

// What a segment stays below the size that the peer announces.
constexpr uint32_t mss_margin = 20;

uint32_t announced_size(ByteView value, uint32_t otherwise)
{
    switch (value.size()) {
    case sizeof(uint8_t):
        return value.front();
    case sizeof(uint16_t):
        return ByteReader(value).u16_be();
    case sizeof(uint32_t):
        return ByteReader(value).u32_be();
    default:
        return otherwise;
    }
}

} // namespace

std::optional<Segment> read_segment(const Datagram& datagram)
{
    ByteReader reader(datagram.data);
    const auto header = read_tcp_header(reader);
    if (!header)
        return std::nullopt;
    if (ip_cksum(datagram.data, pseudo_header_sum(datagram)) != 0) {
        netlog("%j TCP Checksum wrong.", datagram.header.source);
        return std::nullopt;
    }
    return Segment{*header,
                   {datagram.header.source, header->source_port},
                   {datagram.header.destination, header->destination_port},
                   reader.rest()};
}

bool send_segment(const Endpoint& from, const Endpoint& to, tcp_header header, ByteView data)
{
    header.source_port = from.port;
    header.destination_port = to.port;
    Datagram datagram = ip_newpacket(Protocol::tcp, to.address);
    datagram.header.source = from.address;
    datagram.data = tcp_bytes(header, data);
    cksum_store(datagram.data, tcp_checksum_offset, pseudo_header_sum(datagram));
    return ip_send(std::move(datagram));
}

void answer_with_reset(const Segment& segment)
{
    if (segment.has(tcp_rst))
        return;
    if (segment.has(tcp_ack))
        send_segment(segment.to, segment.from, {.seq = segment.ack, .flags = tcp_rst});
    else
        send_segment(segment.to, segment.from, {.ack = segment.seq + segment.length(), .flags = tcp_rst | tcp_ack});
}

Bytes mss_option(uint16_t size)
{
    Bytes option{option_mss, option_head_size + sizeof size, 0, 0};
    set_word_at(option, option_head_size, size);
    return option;
}

uint32_t mss_after_options(ByteView options, uint32_t current)
{
    ByteReader reader(options);
    for (uint8_t kind = reader.u8(); kind != option_end; kind = reader.u8()) {
        if (kind == option_padding)
            continue;
        const uint8_t length = reader.u8();
        if (length < option_head_size)
            break;
        const ByteView value = reader.bytes(length - option_head_size);
        const uint32_t size = kind == option_mss && reader.ok() ? announced_size(value, current) : 0;
        if (size > mss_margin)
            current = current == 0 ? size - mss_margin : std::min(size - mss_margin, current);
    }
    return current;
}

} // namespace kelo
