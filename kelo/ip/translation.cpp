#include "ip/translation.h"

#include "command/subcommand.h"
#include "ip/checksum.h"
#include "ip/icmp.h"
#include "ip/transport_headers.h"
#include "runtime/text.h"
#include "runtime/user.h"

#include <map>

namespace kelo {
namespace {

constexpr size_t max_entries = 20;

struct iptrans_entry {
    ip_addr to;
    uint16_t uses = 0;
};

// By the address that is replaced.
std::map<ip_addr, iptrans_entry> table;

ip_addr translated(ip_addr address)
{
    const auto found = table.find(address);
    if (found == table.end())
        return address;
    ++found->second.uses;
    return found->second.to;
}

// Only the first fragment holds the transport's header.
void adjust_transport_checksum(Datagram& datagram, ip_addr before, ip_addr after)
{
    const bool udp = datagram.header.protocol == Protocol::udp;
    const size_t offset = udp ? udp_checksum_offset : tcp_checksum_offset;
    if ((!udp && datagram.header.protocol != Protocol::tcp) || datagram.header.fragment_offset() != 0 ||
        datagram.data.size() < offset + sizeof(uint16_t))
        return;
    uint16_t checksum = word_at(datagram.data, offset);
    if (udp && checksum == udp_no_checksum)
        return;
    for (const size_t half : {0, 2})
        checksum = cksum_adjust(checksum, word_at(before.bytes, half), word_at(after.bytes, half));
    set_word_at(datagram.data, offset, udp ? udp_checksum_field(checksum) : checksum);
}

void translate_field(Datagram& datagram, ip_addr& field)
{
    const ip_addr before = field;
    field = translated(before);
    if (field != before)
        adjust_transport_checksum(datagram, before, field);
}

void translate_quote(ByteSpan message)
{
    ByteReader reader(message);
    const auto icmp = read_icmp_header(reader);
    const auto quoted = read_ip_header(reader);
    if (!quoted || (icmp->kind.type != IcmpType::unreachable && icmp->kind.type != IcmpType::time_exceeded))
        return;
    const ByteSpan header = message.subspan(icmp_header_size, quoted->size());
    ByteWriter(header.subspan(ip_destination_offset)).bytes(translated(quoted->destination).bytes);
    ByteWriter(header.subspan(ip_source_offset)).bytes(translated(quoted->source).bytes);
    cksum_store(header, ip_checksum_offset);
    cksum_store(message, icmp_checksum_offset);
}

std::optional<ip_addr> take_address(std::string_view& arguments)
{
    const std::string_view word = nexttok(arguments);
    const auto address = ip_parse_addr(word);
    if (!address)
        user_printf("Invalid IP-Address '%s'\n", word);
    return address;
}

void iptrans_add(std::string_view arguments)
{
    const auto from = take_address(arguments);
    const auto to = from ? take_address(arguments) : std::nullopt;
    if (to && (table.size() == max_entries || !table.try_emplace(*from, iptrans_entry{*to}).second))
        user_printf("Error adding %j %j\n", *from, *to);
}

void iptrans_delete(std::string_view arguments)
{
    const auto from = take_address(arguments);
    if (from && table.erase(*from) == 0)
        user_printf("Error deleting %j\n", *from);
}

void iptrans_list(std::string_view)
{
    user_printf("translating      to address              use\n\n");
    for (const auto& [from, entry] : std::map(table))
        user_printf("%-16j -> %-16j%8u\n", from, entry.to, entry.uses);
}

constexpr auto subcommands = std::to_array<subcmd_row>({
    {"add", iptrans_add, "add IP translation entry"},
    {"delete", iptrans_delete, "delete IP translation entry"},
    {"list", iptrans_list, "list IP translation entries"},
});

} // namespace

void iptrans_apply(Datagram& datagram)
{
    if (table.empty())
        return;
    translate_field(datagram, datagram.header.destination);
    translate_field(datagram, datagram.header.source);
    if (datagram.header.protocol == Protocol::icmp && !datagram.header.is_fragment())
        translate_quote(datagram.data);
}

void cmd_iptrans(std::string_view arguments)
{
    subcmd_exec(subcommands, arguments);
}

void iptrans_reset()
{
    table.clear();
}

} // namespace kelo
