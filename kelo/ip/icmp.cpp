#include "ip/icmp.h"

#include "ip/checksum.h"
#include "ip/output.h"
#include "os/clock.h"
#include "runtime/bytes.h"
#include "runtime/log.h"
#include "session/notice.h"

namespace kelo {
namespace {

constexpr size_t quoted_data_size = 8;
constexpr uint16_t ping_sequence = 0x0EC0;
constexpr IcmpKind echo_request{IcmpType::echo_request};

// The start of the datagram that an error is about.
struct Quote {
    ip_header header;
    ByteView data;
};

void icmp_send(ip_addr destination, const icmp_header& header, ByteView body)
{
    Datagram message = ip_newpacket(Protocol::icmp, destination);
    message.data.resize(icmp_header_size + body.size());
    ByteWriter out(message.data);
    out.u8(static_cast<uint8_t>(header.kind.type));
    out.u8(header.kind.code);
    out.u16_be(0);
    out.u16_be(header.identifier);
    out.u16_be(header.sequence);
    out.bytes(body);
    cksum_store(message.data, icmp_checksum_offset);
    ip_send(std::move(message));
}

bool deserves_error(const Datagram& datagram)
{
    if (is_multicast(datagram.header.destination))
        return false;
    if (datagram.header.protocol != Protocol::icmp)
        return true;
    return datagram.header.fragment_offset() == 0 && IcmpType{ByteReader(datagram.data).u8()} == IcmpType::echo_request;
}

// The checksum is carried over, so a request that was damaged on its way gets a reply that is seen to be.
void answer_echo(const Datagram& request, const icmp_header& header)
{
    Datagram reply = ip_newpacket(Protocol::icmp, request.header.source);
    reply.data = request.data;
    const uint16_t checksum = cksum_adjust(header.checksum, word_at(request.data, 0), 0);
    set_word_at(reply.data, 0, 0);
    // A message of nothing but zeros is right only with the other of the two forms of 0.
    set_word_at(reply.data, icmp_checksum_offset, checksum == 0 ? UINT16_MAX : checksum);
    ip_send(std::move(reply));
}

void report_echo(ip_addr sender, const icmp_header& header, ByteReader body)
{
    const uint32_t sent_at = body.u32_le();
    if (body.ok())
        user_notify(bytes_swapped(header.identifier), formatted("%j echo reply %ld ms", sender, msclock() - sent_at));
}

std::optional<Quote> read_quote(ByteReader body)
{
    const auto header = read_ip_header(body);
    const ByteView data = body.bytes(quoted_data_size);
    if (!header || !body.ok())
        return std::nullopt;
    return Quote{*header, data};
}

std::optional<unsigned> slot_of_ping(const Quote& quote)
{
    ByteReader reader(quote.data);
    const icmp_header quoted = *read_icmp_header(reader);
    if (quote.header.protocol != Protocol::icmp || quoted.kind != echo_request || quoted.sequence != ping_sequence)
        return std::nullopt;
    return bytes_swapped(quoted.identifier);
}

std::string error_text(ip_addr sender, IcmpKind kind, const Quote& quote)
{
    constexpr size_t destination_port_offset = 2;
    const ip_addr target = quote.header.destination;
    if (kind.type == IcmpType::time_exceeded)
        return formatted("%j :lifetime to %j exceeded", sender, target);
    switch (kind.code) {
    case icmp_net_unreachable.code:
        return formatted("%j :Net %j unreachable", sender, target);
    case icmp_host_unreachable.code:
        return formatted("%j :Host %j unreachable", sender, target);
    case icmp_protocol_unreachable.code:
        return formatted("%j :Protocol %d unreachable", sender, quote.header.protocol);
    case icmp_port_unreachable.code:
        return formatted("%j :Port %d unreachable", sender, word_at(quote.data, destination_port_offset));
    case icmp_fragmentation_needed.code:
        return formatted("%j :Fragmentation to %j needed and DF set", sender, target);
    case icmp_prohibited.code:
        return formatted("%j :Administrativly %j prohibbited", sender, target);
    default:
        return formatted("%j :Destination %j unreachable", sender, target);
    }
}

void report_message(ip_addr sender, IcmpKind kind, const std::optional<Quote>& quote)
{
    const bool names_datagram = kind.type == IcmpType::unreachable || kind.type == IcmpType::time_exceeded;
    if (names_datagram && !quote)
        return;
    const std::string text = names_datagram ? error_text(sender, kind, *quote)
                                            : formatted("%j: ICMP type: %d code: %d\n", sender, kind.type, kind.code);
    const auto slot = quote ? slot_of_ping(*quote) : std::nullopt;
    if (!slot || !user_notify(*slot, text))
        netlog("%s", text);
}

} // namespace

std::optional<icmp_header> read_icmp_header(ByteReader& reader)
{
    const icmp_header header{{IcmpType{reader.u8()}, reader.u8()}, reader.u16_be(), reader.u16_be(), reader.u16_be()};
    return reader.ok() ? std::optional(header) : std::nullopt;
}

void icmp_error(IcmpKind kind, const Datagram& about, uint16_t parameter)
{
    if (!deserves_error(about))
        return;
    Bytes quote = wire_bytes(about);
    quote.resize(std::min(quote.size(), about.header.size() + quoted_data_size));
    icmp_send(about.header.source, {.kind = kind, .sequence = parameter}, quote);
}

// The identifier holds the user's slot with its low byte first, and the echo brings it back.
void icmp_echo_request(ip_addr destination, uint16_t slot)
{
    std::array<uint8_t, 4> time_stamp;
    ByteWriter(time_stamp).u32_le(msclock());
    icmp_send(destination, {.kind = echo_request, .identifier = bytes_swapped(slot), .sequence = ping_sequence},
              time_stamp);
}

void icmp_input(const Datagram& datagram)
{
    ByteReader reader(datagram.data);
    const auto header = read_icmp_header(reader);
    if (!header)
        return;
    if (header->kind.type == IcmpType::echo_request)
        answer_echo(datagram, *header);
    else if (header->kind.type == IcmpType::echo_reply)
        report_echo(datagram.header.source, *header, reader);
    else
        report_message(datagram.header.source, header->kind, read_quote(reader));
}

} // namespace kelo
