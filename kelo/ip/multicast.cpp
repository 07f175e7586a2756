#include "ip/multicast.h"

#include "command/subcommand.h"
#include "runtime/log.h"
#include "runtime/text.h"
#include "runtime/user.h"

#include <map>

namespace kelo {
namespace {

constexpr std::string_view arrow = "->";

struct LinkEnd {
    Interface interface;
    hwaddr address;

    friend auto operator<=>(const LinkEnd&, const LinkEnd&) = default;
};

struct mcroute_entry {
    ip_addr group;
    LinkEnd in;
    LinkEnd out;

    friend auto operator<=>(const mcroute_entry&, const mcroute_entry&) = default;
};

// Each route with the number of copies that it has sent.
std::map<mcroute_entry, uint16_t> routes;

bool listens(ip_addr group, const LinkEnd& in)
{
    return std::ranges::any_of(routes,
                               [&](const auto& route) { return route.first.group == group && route.first.in == in; });
}

void mcroute_add(const mcroute_entry& entry)
{
    if (!listens(entry.group, entry.in)) {
        netlog("Join %d %j", entry.in.interface, entry.group);
        netif(entry.in.interface).ops->join(entry.group);
    }
    routes.try_emplace(entry, 0);
}

void mcroute_del(const mcroute_entry& entry)
{
    if (routes.erase(entry) == 0 || listens(entry.group, entry.in))
        return;
    netlog("Leave %d %j", entry.in.interface, entry.group);
    netif(entry.in.interface).ops->leave(entry.group);
}

// "interface [address]"
std::optional<LinkEnd> parse_end(std::string_view text, ip_addr group)
{
    const std::string_view name = nexttok(text);
    const auto interface = iface_lookup(name);
    if (!interface) {
        user_printf("Unknown Interface: %s\n", name);
        return std::nullopt;
    }
    const iface& row = netif(*interface);
    const auto address = trim(text).empty() ? row.ops->mcast_addr(group) : row.ops->parse_addr(trim(text));
    if (!address) {
        user_printf("Hardware address necessary for interface %s\n", row.name);
        return std::nullopt;
    }
    return LinkEnd{*interface, *address};
}

std::optional<mcroute_entry> mcroute_parse(std::string_view text)
{
    const std::string_view group_word = nexttok(text);
    const auto group = ip_parse_addr(group_word);
    if (!group || !is_multicast(*group)) {
        user_printf("Multicast IP Number wrong: %s\n", group_word);
        return std::nullopt;
    }
    const size_t arrow_at = text.find(arrow);
    const auto in = parse_end(text.substr(0, arrow_at), *group);
    if (!in)
        return std::nullopt;
    if (arrow_at == text.npos) {
        user_printf("'->' missing.\n");
        return std::nullopt;
    }
    const auto out = parse_end(text.substr(arrow_at + arrow.size()), *group);
    return out ? std::optional(mcroute_entry{*group, *in, *out}) : std::nullopt;
}

template <auto change>
void change_command(std::string_view arguments)
{
    if (const auto entry = mcroute_parse(arguments))
        change(*entry);
    else
        user_printf("Syntax: <ip> <interface> [<macaddress>] -> <interface> [<macadress>]\n");
}

std::string end_columns(const LinkEnd& end)
{
    const iface& row = netif(end.interface);
    return formatted("%-8.8s %-18.18s", row.name, row.ops->format_addr(end.address));
}

void mcroute_list(std::string_view)
{
    user_printf("%-16.16s %-8.8s %-18.18s-> %-8.8s %-18.18s%5s\n", "MCast IP", "Src Ifc", "Dst MAC Addr", "Dst Ifc",
                "Dst MAC Addr", "use");
    for (const auto& [route, copies] : std::map(routes))
        user_printf("%-16.16j %s-> %s%5u\n", route.group, end_columns(route.in), end_columns(route.out), copies);
}

constexpr auto subcommands = std::to_array<subcmd_row>({
    {"add", change_command<mcroute_add>, "add multicast routing entry"},
    {"delete", change_command<mcroute_del>, "delete multicast routing entry"},
    {"list", mcroute_list, "list multicast routing entries"},
});

} // namespace

void mcroute_forward(const Datagram& datagram, Interface interface, const hwaddr& link_address)
{
    const LinkEnd in{interface, link_address};
    std::vector<LinkEnd> outlets;
    for (auto& [route, copies] : routes) {
        if (route.group != datagram.header.destination || route.in != in)
            continue;
        ++copies;
        outlets.push_back(route.out);
    }
    for (const LinkEnd& out : outlets)
        netif_output(out.address, out.interface, datagram);
}

void cmd_mcroute(std::string_view arguments)
{
    subcmd_exec(subcommands, arguments);
}

void mcroute_reset()
{
    routes.clear();
}

} // namespace kelo
