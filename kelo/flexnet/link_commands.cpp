#include "flexnet/link_commands.h"

#include "ax25/link_table.h"
#include "ax25/port_record.h"
#include "command/parameters.h"
#include "command/subcommand.h"
#include "flexnet/destinations.h"
#include "flexnet/maintenance.h"
#include "os/clock.h"
#include "port/port_argument.h"
#include "runtime/portcall.h"
#include "runtime/text.h"
#include "runtime/user.h"
#include "session/ax25_endpoint.h"

namespace kelo {
namespace {

constexpr std::uint32_t detour_penalty = 2000;
constexpr std::size_t min_digi_length = 3;

constexpr LinkPolicy policies[] = {
    {'!', 0, flexnet_unreachable},
    {'>', LinkPolicy::partner_unlisted, flexnet_unreachable},
    {')', LinkPolicy::partner_unlisted | LinkPolicy::for_sysop_only, flexnet_unreachable},
    {'+', 0, detour_penalty, detour_penalty},
    {'-', LinkPolicy::partner_unlisted},
    {'<', LinkPolicy::gets_no_routes},
    {'=', LinkPolicy::gets_no_routes, flexnet_unreachable},
};

LinkPolicy take_policy(std::string_view& cursor)
{
    cursor = skipwhite(cursor);
    for (const LinkPolicy& policy : policies) {
        if (cursor.starts_with(policy.prefix)) {
            cursor.remove_prefix(1);
            return policy;
        }
    }
    return {};
}

// A new entry for "port:call". Nothing, after telling the user why, when that names no station on a port.
std::optional<fl_link> take_station(std::string_view& cursor)
{
    fl_link entry;
    const auto port = parse_port_station(entry.call, cursor);
    if (!port)
        return std::nullopt;
    entry.port = *port;
    return entry;
}

void take_digis(fl_link& entry, std::string_view& cursor, std::size_t min_length)
{
    for (ax25_addr& digi : entry.via) {
        std::string_view rest = cursor;
        const std::string_view word = nexttok(rest);
        if (word.size() < min_length)
            return;
        digi = ax25_aton(word);
        cursor = rest;
    }
}

std::uint8_t take_local_flags(std::string_view& cursor)
{
    std::string letters = strupr(nexttok(cursor));
    if (letters == "-")
        letters = strupr(nexttok(cursor));
    const auto flag = [&](char letter, std::uint8_t bit) { return letters.find(letter) != letters.npos ? bit : 0; };
    return flag('D', fl_link::flexnet_local) | flag('N', fl_link::node_local) | flag('P', fl_link::proxy_local);
}

void add_partner(std::string_view arguments)
{
    const LinkPolicy policy = take_policy(arguments);
    std::optional<fl_link> entry = take_station(arguments);
    if (!entry)
        return;
    entry->policy = policy;
    take_digis(*entry, arguments, 1);

    if (fl_findport(entry->port, entry->call))
        user_printf("Link to %d:%a already defined\n", entry->port, entry->call);
    else if (fl_enter(*entry))
        user_printf("Link to %d:%a added\n", entry->port, entry->call);
    else
        user_printf("Link table full\n");
}

void add_local(std::string_view arguments)
{
    std::optional<fl_link> entry = take_station(arguments);
    if (!entry)
        return;
    take_digis(*entry, arguments, min_digi_length);
    entry->local_flags = take_local_flags(arguments);
    entry->alias = formatted("%.6s", nexttok(arguments));
    entry->high_ssid = entry->call.ssid();

    if (entry->local_flags == 0)
        user_printf("add <PORT> <CALL> {<VIACALL>} [-] (n|d|nd)[p] [<ALIAS>]\r");
    else if (fl_find(entry->call))
        user_printf("Local %a already defined\n", entry->call);
    else if (!fl_enter(*entry))
        user_printf("Locals table full.\n");
}

// The entry that the argument "port:call" names, if there is one.
struct Named {
    explicit Named(std::string_view argument)
        : port(parse_port_station(call, argument).value_or(-1)), entry(is_valid() ? fl_findport(port, call) : nullptr)
    {}

    bool is_valid() const { return port >= 0; }

    ax25_addr call{};
    int port;
    fl_link* entry;
};

void delete_partner(std::string_view arguments)
{
    if (const Named named(arguments); named.entry) {
        fl_remove(*named.entry);
        user_printf("Link to %d:%a deleted\n", named.port, named.call);
    } else if (named.is_valid()) {
        user_printf("Link to %d:%a not found\n", named.port, named.call);
    }
}

void delete_local(std::string_view arguments)
{
    if (const Named named(arguments); named.entry)
        fl_remove(*named.entry);
    else if (named.is_valid())
        user_printf("%d:%a not found\n", named.port, named.call);
}

void reset_partner(std::string_view arguments)
{
    if (const Named named(arguments); named.entry && named.entry->is_partner()) {
        fl_restart(*named.entry);
        user_printf("Link to %d:%a resetted.\n", named.port, named.call);
    } else if (named.is_valid()) {
        user_printf("FlexNet Link to %d:%a not defined.\n", named.port, named.call);
    }
}

void set_parameters(std::string_view arguments)
{
    const param_row rows[] = {{"ssid", &fl_max_ssid(), l2_mycall().ssid(), ssid_mask >> 1, "Maximum SSID"}};
    if (param_cmd(arguments, rows))
        fl_save();
}

std::string partner_line(const fl_link& partner)
{
    const std::string station = formatted("%2d:%-10.10a", partner.port, partner.call);
    const l2link* connection = partner.connection;
    if (!connection)
        return station + "     F   -   -/-     -" + link_stats_columns({});
    return station +
           formatted("%4d%cF%4d%4ld/%-4ld%3d", fdest_countvia(partner), partner.policy.prefix, fl_linktime(partner),
                     partner.state.own_rtt_ms / 100, partner.state.partner_rtt_ms / 100,
                     connection->send_ring.count()) +
           link_stats_columns(connection->stats);
}

std::string partner_details(const fl_link& partner)
{
    std::string line = partner.digis().empty() ? "   " : "   via ";
    for (const ax25_addr& digi : partner.digis())
        line += formatted("%a ", digi);
    const fl_linkstate& state = partner.state;
    return line + formatted("Max %li. State %d last RTT since %li was %li.\r", state.partner_limit * 100, state.token,
                            msclock() - state.maintenance_time, state.last_rtt_ms);
}

bool is_visible(const fl_link& partner)
{
    return port_allowed(partner.port) && (user_is_sysop() || !(partner.policy.flags & LinkPolicy::for_sysop_only));
}

constexpr auto flexnet_commands = std::to_array<subcmd_row>({
    {"add", add_partner, "add link"},
    {"delete", delete_partner, "delete link"},
    {"list", fl_linklist, "list flexnet links"},
    {"param", set_parameters, "flexnet parameters"},
    {"reset", reset_partner, "reset flexnet routing"},
});

constexpr auto local_commands = std::to_array<subcmd_row>({
    {"add", add_local, "add local"},
    {"delete", delete_local, "delete local"},
    {"list", fl_locallist, "list local"},
});

} // namespace

void flexnet_cmd(std::string_view arguments)
{
    subcmd_exec(flexnet_commands, arguments);
}

void local_cmd(std::string_view arguments)
{
    subcmd_exec(local_commands, arguments);
}

void fl_linklist(std::string_view arguments)
{
    for (const fl_link& entry : fl_links())
        if (entry.is_partner() && is_visible(entry))
            user_print(partner_line(entry) + (arguments.starts_with('+') ? partner_details(entry) : ""));
}

void fl_locallist(std::string_view)
{
    for (const fl_link& entry : fl_links()) {
        if (!entry.is_local())
            continue;
        const auto if_flag = [&](std::uint8_t flag, std::string_view text) {
            return entry.local_flags & flag ? text : "";
        };
        user_printf("%2d:%-10.10a%s%s%s\r", entry.port, entry.call, if_flag(fl_link::flexnet_local, " FlexNet"),
                    if_flag(fl_link::proxy_local, " Proxy"),
                    if_flag(fl_link::node_local, formatted(" Node %-6.6s", entry.alias)));
    }
}

} // namespace kelo
