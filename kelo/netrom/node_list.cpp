#include "netrom/node_list.h"

#include "ax25/link_table.h"
#include "command/node_config.h"
#include "netrom/broadcast_list.h"
#include "netrom/node_table.h"
#include "netrom/nodes_broadcast.h"
#include "netrom/record_route.h"
#include "runtime/text.h"
#include "session/user_table.h"

namespace kelo {
namespace {

constexpr size_t call_column_width = 10;

enum class ListMode : char { plain = ' ', qualities = '*', times = '+', html = '/', behind_neighbour = '<' };

struct Selection {
    ListMode mode = ListMode::plain;
    std::string_view prefix = {};
    const l2link* neighbour = nullptr;
};

ListMode mode_of(std::string_view word)
{
    const bool names_mode = !word.empty() && std::string_view("*+/").find(word.front()) != std::string_view::npos;
    return names_mode ? static_cast<ListMode>(word.front()) : ListMode::plain;
}

Selection parse_selection(std::string_view first, std::string_view second)
{
    if (first.starts_with('<'))
        return {.mode = ListMode::behind_neighbour, .neighbour = l2_findlink(ax25_aton(second), l2_mycall()).get()};
    if (mode_of(first) != ListMode::plain)
        return {.mode = mode_of(first)};
    return {.mode = mode_of(second), .prefix = first};
}

bool is_selected(const nr_node& node, const Selection& selection)
{
    if (selection.mode == ListMode::behind_neighbour)
        return node.neighbour && node.neighbour == selection.neighbour;
    const RouterParameters& settings = node_config.router;
    const bool good = node.quality > settings.minQual && node.obsolescence >= settings.minBcas && !node.hidden;
    if (selection.mode == ListMode::plain && !good)
        return false;
    return starts_with_nocase(ax25_ntoa(node.call), selection.prefix) ||
           starts_with_nocase(node_aliastext(node), selection.prefix);
}

std::string html_escaped(std::string_view text)
{
    std::string escaped;
    for (const char& c : text) {
        constexpr std::string_view special = "<>&\"";
        constexpr std::array<std::string_view, special.size()> entities = {"&lt;", "&gt;", "&amp;", "&quot;"};
        const size_t which = special.find(c);
        escaped += which == std::string_view::npos ? std::string_view(&c, 1) : entities[which];
    }
    return escaped;
}

std::string html_link(const std::string& alias, std::string_view call, ip_addr address)
{
    return std::string(alias_length - alias.size(), ' ') +
           formatted("<a href=\"http://%j\">%s:%s</a>", address, html_escaped(alias), html_escaped(call)) +
           std::string(call_column_width - call.size(), ' ');
}

std::string list_item(const nr_node& node, ListMode mode)
{
    const std::string alias = node_aliastext(node);
    const std::string name = formatted("%6.6s:%-10a", alias, node.call);
    switch (mode) {
    case ListMode::plain:
        return name + ' ';
    case ListMode::qualities:
        return name + formatted("%2d/%-3d ", node.obsolescence, node.quality);
    case ListMode::html:
        if (const std::optional<ip_net> subnet = node.options.subnet())
            return html_link(alias, ax25_ntoa(node.call), subnet->address);
        return html_escaped(name) + ' ';
    default:
        return name + (node.slime_trail != 0 ? formatted("sl(%2d)", node.slime_trail) : nrtime_text(node.time)) + ' ';
    }
}

// Returns the number of nodes listed. The table may change whenever a line is printed.
size_t list_nodes(const Selection& selection)
{
    const size_t items_per_line = selection.mode == ListMode::plain || selection.mode == ListMode::html ? 4 : 3;
    size_t items = 0;
    std::string line;
    for (ax25_addr last; const nr_node* node = node_after(last);) {
        last = node->call;
        if (!is_selected(*node, selection))
            continue;
        line += list_item(*node, selection.mode);
        if (++items % items_per_line == 0) {
            user_printf("%s\r", rtrim(line));
            line.clear();
        }
    }
    user_printf("%s\r", rtrim(line));
    return items;
}

char marker(const nr_node& node, const nr_link& link)
{
    return link.l2 == node.neighbour ? '>' : ' ';
}

std::string route_line(const nr_node& node, const nr_link& link)
{
    const nr_route& route = node.routes[link.index];
    const uint32_t time = route_time(link, route);
    if (time >= unreachable_time)
        return {};
    const int hops = link.uses_qualities() ? (256 - route.quality) / 8 : route.reported_hops + 1;
    return formatted("%c %-10a%-10a%3d/%d %3ld.%02lds %2d hops\r", marker(node, link), node.call, link.call,
                     time2qual(time), node.obsolescence, time / 100, time % 100, hops);
}

std::string exchange_line(const nr_node& node, const nr_link& link)
{
    const nr_route& route = node.routes[link.index];
    const std::string head = formatted("%c %-10.10a %-8s ", marker(node, link), link.call, link_type_name(link.type));
    switch (link.type) {
    case LinkType::broadcast:
        return head + formatted(" Obs%3d RxQual%4d\n", route.obsolescence, route.quality);
    case LinkType::connected:
        return head + formatted(" Obs%3d RxQual%4d TxQual%4d (%us)\n", route.obsolescence, route.quality,
                                route.sent_quality, stamp_age(bc_stamp(), route.sent_stamp));
    case LinkType::inp3:
        return head + formatted(" rx:%s %s tx:%s\n", nrtime_text(route.reported_time),
                                route.reported_hops < unreachable_hops ? formatted("(%2d hops)", route.reported_hops)
                                                                       : "(unreach)",
                                nrtime_text(route.announced_time));
    default:
        return {};
    }
}

std::string broadcast_line(const nr_node& node)
{
    if (node.broadcast_stamp == 0)
        return "  No broadcast\n";
    return formatted("  Broadcasted %us ago with quality %d\n", stamp_age(bc_stamp(), node.broadcast_stamp),
                     node.broadcast_quality);
}

std::string routes_text(const nr_node& node, bool details)
{
    const nr_link* first_hop = nrlink_find(node.neighbour);
    std::string text = formatted("routing %s:%a v %a", node_aliastext(node), node.call,
                                 first_hop ? first_hop->call : node.neighbour->remote());
    text += node.slime_trail != 0 ? formatted(" slime trail (%d)\n\n", node.slime_trail) : "\n\n";
    for (const nr_link& link : nr_links)
        text += details ? exchange_line(node, link) : route_line(node, link);
    if (details && !broadcast_list().empty())
        text += broadcast_line(node);
    return text;
}

void show_node(const nr_node& node, bool details)
{
    std::string text;
    if (node.neighbour) {
        text = routes_text(node, details);
        nrr_send(node.call, user_slot());
    } else {
        text = formatted("can't route %s:%a\r\r", node_aliastext(node), node.call);
    }
    if (const std::optional<ip_net> subnet = node.options.subnet())
        text += formatted("\nIP: %s\n", ip_net_text(*subnet));
    user_print(text + '\n');
}

} // namespace

std::string nrtime_text(uint32_t time)
{
    return time < unreachable_time ? formatted("%3u.%02u", time / 100, time % 100) : "  -.- ";
}

void cmd_nodes(std::string_view arguments)
{
    const std::string_view first = nexttok(arguments);
    const std::string_view second = nexttok(arguments);
    const bool may_name_node = !first.empty() && !first.starts_with('<');
    if (const nr_node* node = may_name_node ? node_find(node_byname(first)) : nullptr)
        show_node(*node, !second.empty());
    else if (list_nodes(parse_selection(first, second)) == 0)
        user_printf("Node '%s' unknown.\r", first);
}

} // namespace kelo
