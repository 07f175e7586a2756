#include "convers/link_commands.h"

#include "convers/closing.h"
#include "convers/destination.h"
#include "convers/host_table.h"
#include "convers/output.h"
#include "convers/permlink.h"
#include "convers/state.h"

namespace kelo {
namespace {

constexpr int route_query_hops = 99;
constexpr std::uint32_t kilobyte = 1024;

std::string quality_text(const cvs_permlink& link)
{
    if (link.ourrtt == 0 && link.theirrtt == 0)
        return "  ---  ";
    if (link.theirrtt == rtt_not_measured)
        return formatted("  %3s  ", cvs_shorttime(link.ourrtt));
    return formatted("%3s/%-3s", cvs_shorttime(link.ourrtt), cvs_shorttime(link.theirrtt));
}

std::string state_line(const cvs_permlink& link)
{
    if (const cvs_conn* host = link.host())
        return formatted("%-9.9s Connected    %s %-8.8s %s               %5ld %4ldK %4ldK", link.name,
                         quality_text(link), host->revision, cvs_timestr(host->logintime), host->outq.count,
                         host->rxbytes / kilobyte, host->txbytes / kilobyte);

    const bool is_connecting = link.conn && link.conn->type != ConnType::closed;
    const std::string_view state = is_connecting ? "Connecting" : link.locked ? "Disc./locked" : "Disconnected";
    return formatted("%-9.9s %-12s   ---            %s %s %5d", link.name, state, cvs_timestr(link.since),
                     cvs_timestr(link.nexttry), link.tries);
}

std::string path_line(const LinkPath& path)
{
    if (path.port == port_by_routing)
        return formatted("(%a)", path.call);
    std::string text = formatted("(%a on port %d%s", path.call, path.port, path.via.empty() ? "" : " via");
    for (const ax25_addr& digi : path.via)
        text += formatted(" %a", digi);
    return text + ')';
}

void show_links(cvs_conn& viewer)
{
    for (const std::string& line : links_table(viewer.sysop))
        cvs_printf(viewer, "%s\r", line);
}

Ending show_links_of(cvs_conn& viewer, std::string_view host)
{
    if (host.empty() || host == cvs_myhost) {
        show_links(viewer);
        return Ending::listing;
    }
    cvs_tohosts(nullptr, host_line("LINK %s %s", viewer.name, host));
    cvs_printf(viewer, "*** Request sent to %s.\r", host);
    return Ending::prompt;
}

// Digipeaters beyond the eighth are passed over.
LinkPath read_path(CvsScanner words)
{
    LinkPath path{.call = ax25_aton(words.typed_word())};
    if (words.at_digit())
        path.port = static_cast<std::uint8_t>(words.number());
    while (!words.at_end() && path.via.size() < ax25_max_digis)
        path.via.push_back(ax25_aton(words.typed_word()));
    return path;
}

void change_link(cvs_conn& sysop, CvsScanner words)
{
    const bool deleting = words.text().starts_with('-');
    if (deleting)
        words.word();
    const LinkPath path = read_path(words);
    if (!ax25_is_alphanumeric(path.call))
        return cvs_append(sysop, "Argument error !\r");

    const std::string name = strlwr(ax25_ntoa_call(path.call));
    cvs_close_named(name, "link killed");
    if (cvs_permlink* link = permlink_find(name))
        permlink_remove(*link);
    if (!deleting && !permlink_add(name, path))
        cvs_append(sysop, "Link table full !\r");
    if (!hostcfg_store())
        cvs_append(sysop, "Link table not saved !\r");
    sysop.verbose = false;
}

void show_in_columns(cvs_conn& viewer, const std::vector<std::string>& entries, std::size_t per_line)
{
    for (std::size_t count = 1; count <= entries.size(); ++count)
        cvs_append(viewer, entries[count - 1] + (count % per_line == 0 || count == entries.size() ? "\r" : "   "));
}

void show_reachable_destinations(cvs_conn& viewer)
{
    std::vector<std::string> entries;
    for (const auto& [name, dest] : cvs_dests)
        if (dest.rtt != 0)
            entries.push_back(formatted("%-9.9s (%-8.8s) %3s", name, dest.revision, cvs_shorttime(dest.rtt)));
    show_in_columns(viewer, entries, 3);
}

void show_all_destinations(cvs_conn& viewer)
{
    std::vector<std::string> entries;
    for (const auto& [name, dest] : cvs_dests)
        entries.push_back(
            dest.rtt == 0 ? formatted("%-12.12s                0         ", name)
                          : formatted("%-12.12s (%-8.8s) %5ld ->%-6s", name, dest.revision, dest.rtt, dest.link->name));
    show_in_columns(viewer, entries, 2);
}

void show_route(cvs_conn& viewer, std::string_view name)
{
    const cvs_dest* dest = dest_route(name);
    if (!dest)
        return cvs_printf(viewer, "*** no route to %s\r", name);
    cvs_printf(viewer, "*** Host : %s (%-8.8s) T=%lds\r%s\r", name, dest->revision, dest->rtt,
               dest_route_text(name, *dest));
    dest_query_route(name, *dest, viewer.name, route_query_hops);
}

} // namespace

std::vector<std::string> links_table(bool with_paths)
{
    std::vector<std::string> lines{"Host      State        Quality Revision  Since NextTry Tries Queue    RX    TX"};
    for (const cvs_permlink* link : permlinks()) {
        lines.push_back(state_line(*link));
        if (with_paths)
            lines.push_back(path_line(link->path));
        if (link->loops != 0)
            lines.push_back(formatted(" %d loops detected.", link->loops));
    }
    return lines;
}

Ending cvs_cmd_links(cvs_conn& viewer, CvsScanner arguments)
{
    if (arguments.at_end() || (viewer.is_user() && arguments.take('@')))
        return show_links_of(viewer, arguments.host());
    if (viewer.sysop)
        change_link(viewer, arguments);
    else
        cvs_append(viewer, "You must be an operator to set up new links\r");
    show_links(viewer);
    return listing_for_users(viewer);
}

Ending cvs_cmd_destinations(cvs_conn& viewer, CvsScanner arguments)
{
    const std::string name = arguments.host();
    if (name.empty()) {
        show_reachable_destinations(viewer);
    } else if (name == "#") {
        show_all_destinations(viewer);
    } else {
        show_route(viewer, name);
        return Ending::prompt;
    }
    return listing_for_users(viewer);
}

// A change of the links clears `verbose`, and is answered without the destinations.
Ending cvs_cmd_cstat(cvs_conn& viewer, CvsScanner arguments)
{
    viewer.verbose = true;
    if (arguments.text().starts_with('#'))
        return cvs_cmd_destinations(viewer, arguments);
    if (cvs_cmd_links(viewer, arguments) == Ending::listing)
        cvs_end_prompt(viewer);
    return viewer.verbose ? cvs_cmd_destinations(viewer, CvsScanner()) : Ending::nothing;
}

Ending cvs_cmd_restart(cvs_conn& user, CvsScanner)
{
    if (!user.sysop) {
        cvs_append(user, "You must be an operator to restart!\r");
        return Ending::prompt;
    }
    for (cvs_permlink* link : permlinks()) {
        if (!link->locked)
            continue;
        permlink_unlock(*link);
        cvs_printf(user, "Link to %s delocked.\r", link->name);
    }
    return Ending::prompt;
}

} // namespace kelo
