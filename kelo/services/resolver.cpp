#include "services/resolver.h"

#include "ip/settings.h"
#include "os/clock.h"
#include "runtime/bytes.h"
#include "runtime/text.h"
#include "runtime/user.h"
#include "services/dns_message.h"
#include "services/sockets.h"

namespace kelo {
namespace {

constexpr uint32_t answer_wait_ms = 10'000;

// Only the answers in front of the address need be whole, so a truncated response serves too.
std::optional<ip_addr> address_in(ByteView message, const DnsHead& query)
{
    const auto head = dns_response_to(query, message);
    size_t offset = dns_header_size + query.questions.size();
    for (unsigned answer = 0; head && answer < head->answer_count; ++answer) {
        const auto record = dns_parse_record(message, offset);
        if (!record)
            break;
        if (record->type == dns_type_a && record->data_length == record->address.bytes.size())
            return record->address;
        offset = record->end();
    }
    return std::nullopt;
}

// Port and identifier are the query's own, so that only the server, who sees them, can answer it.
std::optional<ip_addr> ask(const Endpoint& server, ByteSpan query)
{
    const UdpPort port = UdpPort::random(server.address);
    if (!port)
        return std::nullopt;
    dns_set_identifier(query, dns_random_identifier());
    const DnsHead head = *dns_parse_head(query);
    port.send(server, query);

    std::array<uint8_t, dns_max_message_size> area;
    const uint32_t deadline = msclock() + answer_wait_ms;
    while (const auto datagram = port.receive_by(area, deadline))
        if (const auto address = address_in(datagram->data, head); address && datagram->sender == server)
            return address;
    return std::nullopt;
}

} // namespace

std::optional<ip_addr> resolve_host(std::string_view name)
{
    name = skipwhite(name);
    if (const auto address = ip_parse_addr(name))
        return address;

    const auto server = dns_get_server();
    std::array<uint8_t, dns_max_message_size> area;
    ByteWriter query(area);
    if (!server || !dns_write_address_head(query, 0, dns_recursion_desired, 0, name))
        return std::nullopt;
    return ask({*server, dns_port}, query.written());
}

int32_t dnsreq(Arguments argv)
{
    if (argv.size() != 2)
        user_printf("usage: %s <hostname>\n", argv[0]);
    else if (const auto address = resolve_host(argv[1]))
        user_printf("IP for %s: %j\n", argv[1], *address);
    else
        user_printf("IP for %s not resolved\n", argv[1]);
    return 0;
}

} // namespace kelo
