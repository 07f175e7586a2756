#include "ip/dump.h"

#include "ax25/monitor_decode.h"
#include "ip/checksum.h"
#include "ip/icmp.h"
#include "ip/trace.h"
#include "ip/transport_headers.h"
#include "runtime/feed_display.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "runtime/user.h"

namespace kelo {
namespace {

constexpr int datagrams_per_turn = 12;

constexpr std::string_view usage = "ipdump [-opt] {<prot>} [net <ipnr>]\n"
                                   "opt:     i [if] Interface\n"
                                   "         h    Info-Headers only\n"
                                   "prot:    tcp|udp|icmp|all\n";

constexpr auto unreachable_texts = std::to_array<std::string_view>({
    "Network is unreachable",
    "Host is unreachable",
    "Requested protocol is not supported at destination",
    "Port is unreachable",
    "Fragmentation is needed but DON'T FRAGMENT is set",
    "Source route has failed",
    "Destination network is unknown",
    "Destination host is unknown",
    "Source host is isolated",
    "Communication with dest net is administratively forbidden",
    "Communication with dest host is administratively forbidden",
    "Network is unreachable for specified Type of Service",
    "Host is unreachable for specified Type of Service",
});
constexpr auto redirect_texts = std::to_array<std::string_view>({
    "Redirect datagrams for the Network",
    "Redirect datagrams for the host",
    "Redirect datagrams for the Type of Service and Network",
    "Redirect datagrams for the type of Service and Host",
});
constexpr auto time_exceeded_texts =
    std::to_array<std::string_view>({"Time-to-Live exceeded", "Fragment Reassemlby Time exceeded"});
constexpr auto parameter_texts =
    std::to_array<std::string_view>({" -- ", "A required option is missing", "Bad length"});

struct DumpOptions {
    bool headers_only = false;
    std::optional<Interface> interface;
    std::vector<std::string> protocols; // the words as typed; none means all
    ip_net net;
};

// The word that selects a protocol.
std::string_view class_of(Protocol protocol)
{
    switch (protocol) {
    case Protocol::tcp:
        return "tcp";
    case Protocol::udp:
        return "udp";
    case Protocol::icmp:
        return "icmp";
    case Protocol::ax25:
        return "ax25";
    }
    return "other";
}

bool is_class(std::string_view word)
{
    constexpr auto classes = std::to_array<std::string_view>({"tcp", "udp", "icmp", "ax25", "other", "all"});
    return std::ranges::count(classes, word) != 0;
}

// Prints what is wrong and returns false.
bool take_option(DumpOptions& options, char letter, std::string_view& arguments)
{
    if (to_lower(letter) == 'h') {
        options.headers_only = true;
        return true;
    }
    if (to_lower(letter) != 'i') {
        user_printf("Unknown option '%c'.\n%s", letter, usage);
        return false;
    }
    const std::string_view name = nexttok(arguments);
    options.interface = iface_lookup(name);
    if (!options.interface)
        user_printf("Unknown interface '%s'.\n", name);
    return options.interface.has_value();
}

bool take_net(DumpOptions& options, std::string_view word)
{
    const auto net = ip_parse_net(word);
    if (!net)
        user_printf("Invalid network address '%s'.\n", word);
    options.net = net.value_or(ip_net());
    return net.has_value();
}

std::optional<DumpOptions> parse_options(std::string_view arguments)
{
    DumpOptions options;
    for (std::string_view word = nexttok(arguments); !word.empty(); word = nexttok(arguments)) {
        for (const char letter : word.starts_with('-') ? word.substr(1) : "")
            if (!take_option(options, letter, arguments))
                return std::nullopt;
        if (equals_nocase(word, "net") && !take_net(options, nexttok(arguments)))
            return std::nullopt;
        if (is_class(strlwr(word)))
            options.protocols.push_back(strlwr(word));
    }
    return options;
}

bool is_wanted(const DumpOptions& options, Interface interface, const ip_header& header)
{
    const auto selects = [&](const std::string& word) { return word == "all" || word == class_of(header.protocol); };
    return interface != Interface::local && options.interface.value_or(interface) == interface &&
           (options.protocols.empty() || std::ranges::any_of(options.protocols, selects)) &&
           (options.net.contains(header.source) || options.net.contains(header.destination));
}

std::string icmp_text(const icmp_header& icmp)
{
    const auto by_code = [code = icmp.kind.code](std::span<const std::string_view> texts) {
        return std::string(code < texts.size() ? texts[code] : "unknown");
    };
    switch (icmp.kind.type) {
    case IcmpType::echo_reply:
        return formatted("Echo response seqno=%u, id=%u", icmp.sequence, icmp.identifier);
    case IcmpType::unreachable:
        return by_code(unreachable_texts);
    case IcmpType::source_quench:
        return "Source Quench";
    case IcmpType::redirect:
        return by_code(redirect_texts);
    case IcmpType::echo_request:
        return formatted("Echo request seqno=%u, id=%u", icmp.sequence, icmp.identifier);
    case IcmpType::time_exceeded:
        return by_code(time_exceeded_texts);
    case IcmpType::parameter_problem:
        return by_code(parameter_texts);
    }
    return {};
}

std::string flag_letters(const tcp_header& tcp)
{
    std::string letters = "FSRPAU";
    for (size_t bit = 0; bit < letters.size(); ++bit)
        if (!tcp.has(1 << bit))
            letters[bit] = '.';
    return letters;
}

// Each of these prints its protocol's line, if the header is whole, and returns what is left for the hex dump.
ByteView print_tcp(ByteView data)
{
    ByteReader reader(data);
    const auto tcp = read_tcp_header(reader);
    if (!tcp)
        return data;
    user_printf("TCP : %u->%u seqno=%lu ackno=%lu win=%u flags=%s\n", tcp->source_port, tcp->destination_port, tcp->seq,
                tcp->ack, tcp->window, flag_letters(*tcp));
    return data.subspan(tcp_header_size);
}

ByteView print_udp(ByteView data)
{
    ByteReader reader(data);
    const auto udp = read_udp_header(reader);
    if (!udp)
        return data;
    user_printf("UDP : %u->%u crc=%x len=%u\n", udp->source_port, udp->destination_port, udp->checksum, udp->length);
    return reader.rest();
}

ByteView print_icmp(ByteView data)
{
    ByteReader reader(data);
    const auto icmp = read_icmp_header(reader);
    if (!icmp)
        return data;
    user_printf("ICMP: type=%u code=%u %s\n", icmp->kind.type, icmp->kind.code, icmp_text(*icmp));
    return reader.rest();
}

ByteView print_ax25(ByteView data)
{
    ByteReader reader(data);
    const ax25_addr destination = ax25_take_addr(reader);
    const ax25_addr source = ax25_take_addr(reader);
    if (reader.ok())
        user_printf("AX25: fm %a to %a\n", source, destination);
    return data;
}

std::optional<ByteView> print_transport(const ip_header& header, ByteView data)
{
    if (header.fragment_offset() != 0) {
        user_printf("Fragment offset: %d\n", header.fragment_offset());
        return data;
    }
    switch (header.protocol) {
    case Protocol::tcp:
        return print_tcp(data);
    case Protocol::udp:
        return print_udp(data);
    case Protocol::icmp:
        return print_icmp(data);
    case Protocol::ax25:
        return print_ax25(data);
    }
    user_printf("protocol %d\n", header.protocol);
    return std::nullopt;
}

void show(const DumpOptions& options, const TraceRecord& record)
{
    ByteReader reader(record.bytes);
    const ip_header header = *read_ip_header(reader);
    if (!is_wanted(options, record.interface, header))
        return;
    const iface& link = netif(record.interface);
    user_printf("%s: %s %s\n", record.sent ? "tx" : formatted("rx%d", record.port), link.name,
                link.ops->format_addr(record.link_address));
    user_printf("IP  : %j->%j frag=%d %c%c ttl=%u TOS=%d id=%u len=%u\n", header.source, header.destination,
                header.fragment & ip_offset_mask, header.fragment & ip_dont_fragment ? 'D' : '.',
                header.more_fragments() ? 'M' : '.', header.ttl, header.tos, header.id,
                word_at(record.bytes, ip_length_offset));

    const auto rest = print_transport(header, reader.rest());
    if (!rest || options.headers_only)
        return;
    mon_hexdump(*rest);
    user_printf("\n");
}

} // namespace

void cmd_ipdump(std::string_view arguments)
{
    const std::optional<DumpOptions> options = parse_options(arguments);
    if (!options)
        return;
    const ScopedActivity activity("ipdump");
    abo_reader reader;
    abo_subscribe(reader, trace_queue(), proc_current());
    user_printf("IP dump active\n");
    show_until_input(reader, datagrams_per_turn, [&](const buffer& entry) { show(*options, trace_read(entry)); });
    abo_unsubscribe(reader);
}

} // namespace kelo
