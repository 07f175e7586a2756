#include "netrom/link_list.h"

#include "ax25/port_record.h"
#include "netrom/hooks.h"
#include "netrom/node_list.h"
#include "netrom/node_table.h"
#include "os/clock.h"
#include "runtime/user.h"
#include "session/ax25_endpoint.h"

namespace kelo {
namespace {

// The columns show times in tenths of a second.
constexpr uint32_t ms_per_tenth = 100;
constexpr uint32_t time_units_per_tenth = ms_per_tenth / ms_per_time_unit;

std::string link_line(const nr_link& link)
{
    const l2link& connection = *link.l2;
    const auto behind =
        std::ranges::count_if(node_table.nodes, [&](const auto& node) { return node->neighbour == &connection; });
    const uint32_t measure =
        link.type == LinkType::inp3 ? (link.time + time_units_per_tenth / 2) / time_units_per_tenth : link.quality;
    return formatted("%2d:%-10.10a%4d %c%4d%s%s%3d%s", connection.port, link.call, behind,
                     link_type_name(link.type).front(), measure,
                     link.smoothed_rtt != 0 ? formatted("%4ld", link.smoothed_rtt / ms_per_tenth) : "   -",
                     link.peer_rtt != 0 ? formatted("/%-4ld", link.peer_rtt / ms_per_tenth) : "/-   ",
                     connection.send_ring.count(), link_stats_columns(connection.stats));
}

std::string details_line(const nr_link& link)
{
    std::string text = link.l2->path.digi_count != 0 ? "   via " : "   ";
    for (const ax25_addr& digi : link.l2->path.digis())
        text += formatted("%a ", digi);
    return text + formatted("T =%s. Max %li. Last RTT since %li was %li.\r", nrtime_text(link.time),
                            link.peer_maximum * ms_per_time_unit, msclock() - link.probe_time, link.last_rtt);
}

} // namespace

void cmd_links(std::string_view arguments)
{
    user_printf("Link to       dst  Q/T    rtt    tx connect   tx   rx   txq/rxq  rr+%%  bit/s\r\r");
    for (const nr_link& link : neighbour_links())
        if (link.l2 && port_allowed(link.l2->port))
            user_print(link_line(link) + (arguments.starts_with('+') ? details_line(link) : ""));
    router_hooks.fl_linklist(arguments);
    user_printf("\r");
}

} // namespace kelo
