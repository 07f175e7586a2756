#include "ip/datagram.h"

#include "ip/checksum.h"

namespace kelo {
namespace {

size_t stated_header_size(uint8_t first_byte)
{
    return (first_byte & 0x0F) * 4;
}

uint32_t word_sum(ip_addr address)
{
    return (address.number() >> 16) + (address.number() & UINT16_MAX);
}

} // namespace

ip_addr take_ip_addr(ByteReader& reader)
{
    return ip_addr::from_number(reader.u32_be());
}

std::optional<ip_header> read_ip_header(ByteReader& reader)
{
    const size_t size = stated_header_size(reader.u8());
    if (size < ip_header_size)
        return std::nullopt;
    ip_header header;
    header.tos = reader.u8();
    reader.skip(2);
    header.id = reader.u16_be();
    header.fragment = reader.u16_be();
    header.ttl = reader.u8();
    header.protocol = Protocol{reader.u8()};
    reader.skip(2);
    header.source = take_ip_addr(reader);
    header.destination = take_ip_addr(reader);
    const ByteView options = reader.bytes(size - ip_header_size);
    header.options.assign(options.begin(), options.end());
    return reader.ok() ? std::optional(std::move(header)) : std::nullopt;
}

DatagramFault ip_check(ByteView bytes)
{
    if (bytes.size() < ip_header_size || bytes.front() >> 4 != ip_version)
        return DatagramFault::malformed;
    if (word_at(bytes, ip_length_offset) != bytes.size())
        return DatagramFault::length;
    const size_t header_size = stated_header_size(bytes.front());
    if (header_size < ip_header_size || header_size > bytes.size())
        return DatagramFault::malformed;
    return ip_cksum(bytes.first(header_size)) == 0 ? DatagramFault::none : DatagramFault::checksum;
}

std::optional<Datagram> parse_datagram(ByteView bytes)
{
    if (ip_check(bytes) != DatagramFault::none)
        return std::nullopt;
    ByteReader reader(bytes);
    Datagram datagram{*read_ip_header(reader)};
    datagram.data.assign(reader.rest().begin(), reader.rest().end());
    return datagram;
}

Bytes wire_bytes(const Datagram& datagram)
{
    const ip_header& header = datagram.header;
    Bytes bytes(datagram.size());
    ByteWriter out(bytes);
    out.u8(ip_version << 4 | header.size() / 4);
    out.u8(header.tos);
    out.u16_be(bytes.size());
    out.u16_be(header.id);
    out.u16_be(header.fragment);
    out.u8(header.ttl);
    out.u8(static_cast<uint8_t>(header.protocol));
    out.u16_be(0);
    out.bytes(header.source.bytes);
    out.bytes(header.destination.bytes);
    out.bytes(header.options);
    cksum_store(out.written(), ip_checksum_offset);
    out.bytes(datagram.data);
    return bytes;
}

uint32_t pseudo_header_sum(const Datagram& datagram)
{
    const ip_header& header = datagram.header;
    return word_sum(header.source) + word_sum(header.destination) + static_cast<uint8_t>(header.protocol) +
           datagram.data.size();
}

} // namespace kelo
