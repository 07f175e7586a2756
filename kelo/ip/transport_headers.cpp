#include "ip/transport_headers.h"

namespace kelo {
namespace {

constexpr unsigned flag_bits = 12;

} // namespace

std::optional<tcp_header> read_tcp_header(ByteReader& reader)
{
    tcp_header header;
    header.source_port = reader.u16_be();
    header.destination_port = reader.u16_be();
    header.seq = reader.u32_be();
    header.ack = reader.u32_be();
    const uint16_t offset_and_flags = reader.u16_be();
    header.flags = offset_and_flags & ((1 << flag_bits) - 1);
    header.window = reader.u16_be();
    header.checksum = reader.u16_be();
    header.urgent = reader.u16_be();

    const size_t size = (offset_and_flags >> flag_bits) * 4;
    if (size < tcp_header_size)
        return std::nullopt;
    const ByteView options = reader.bytes(size - tcp_header_size);
    header.options.assign(options.begin(), options.end());
    return reader.ok() ? std::optional(std::move(header)) : std::nullopt;
}

Bytes tcp_bytes(const tcp_header& header, ByteView data)
{
    Bytes bytes(header.size() + data.size());
    ByteWriter out(bytes);
    out.u16_be(header.source_port);
    out.u16_be(header.destination_port);
    out.u32_be(header.seq);
    out.u32_be(header.ack);
    out.u16_be(header.size() / 4 << flag_bits | header.flags);
    out.u16_be(header.window);
    out.u16_be(header.checksum);
    out.u16_be(header.urgent);
    out.bytes(header.options);
    out.bytes(data);
    return bytes;
}

std::optional<udp_header> read_udp_header(ByteReader& reader)
{
    const udp_header header{reader.u16_be(), reader.u16_be(), reader.u16_be(), reader.u16_be()};
    return reader.ok() ? std::optional(header) : std::nullopt;
}

} // namespace kelo
