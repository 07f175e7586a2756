#include "convers/destination.h"

#include "convers/output.h"
#include "convers/permlink.h"
#include "convers/state.h"

#include <cstdlib>
#include <limits>

namespace kelo {
namespace {

// Destinations are never removed, so a faulty neighbour must not be able to invent them without end.
constexpr std::size_t max_destinations = 2000;

constexpr std::int32_t insignificant_fraction = 8;

// What a link counts for until it has been measured.
constexpr std::int32_t unmeasured_link_rtt = 99;

std::string dest_line(std::string_view name, const cvs_dest& dest, std::int32_t link_rtt)
{
    if (dest.rtt == 0)
        return host_line("DEST %s 0", name);
    const std::int64_t total =
        std::min<std::int64_t>(std::int64_t{dest.rtt} + link_rtt, std::numeric_limits<std::int32_t>::max());
    return host_line("DEST %s %ld %s", name, total, dest.revision);
}

void announce(std::string_view name, cvs_dest& dest)
{
    if (std::abs(dest.rtt - dest.lastrtt) <= dest.lastrtt / insignificant_fraction)
        return;
    for (const cvs_permlink* link : permlinks()) {
        if (link == dest.link || !link->host())
            continue;
        cvs_out(*link->host(), dest_line(name, dest, link->mean_rtt()));
        dest.lastrtt = dest.rtt;
    }
}

} // namespace

const cvs_dest* dest_route(std::string_view name)
{
    const auto found = cvs_dests.find(name);
    return found != cvs_dests.end() && found->second.rtt != 0 ? &found->second : nullptr;
}

std::string dest_route_text(std::string_view name, const cvs_dest& dest)
{
    return formatted("*** route: %s (%ld) %s -> %s", cvs_myhost, dest.link->mean_rtt(), dest.link->name, name);
}

void dest_query_route(std::string_view name, const cvs_dest& dest, std::string_view user, int hops)
{
    if (dest.link->host() && name != dest.link->hostname)
        cvs_out(*dest.link->host(), host_line("ROUT %s %s %d", name, user, hops));
}

void dest_update(cvs_permlink& link, std::string_view name, std::int32_t rtt, std::string_view revision)
{
    if (cvs_dests.size() >= max_destinations && !cvs_dests.contains(name))
        return;
    cvs_dest& dest = cvs_dests[std::string(name)];
    dest.revision = revision;
    dest.link = &link;
    dest.rtt = std::max(rtt, 0);
    announce(name, dest);
}

// This counts as an announcement, or the neighbour would not be told when a destination goes or returns.
void dest_transfer(cvs_conn& host)
{
    for (auto& [name, dest] : cvs_dests) {
        if (dest.rtt != 0)
            cvs_out(host, dest_line(name, dest, unmeasured_link_rtt));
        dest.lastrtt = dest.rtt;
    }
}

void dest_withdraw(cvs_permlink& link)
{
    for (const auto& [name, dest] : cvs_dests)
        if (dest.link == &link && dest.rtt != 0)
            dest_update(link, name, 0, "");
}

void dest_unhook(cvs_permlink& link)
{
    dest_withdraw(link);
    for (auto& [name, dest] : cvs_dests)
        if (dest.link == &link)
            dest.link = nullptr;
}

bool loop_check(const cvs_permlink& link, std::string_view host)
{
    const cvs_dest* known = dest_route(host);
    return host == cvs_myhost || (known && known->link != &link);
}

} // namespace kelo
