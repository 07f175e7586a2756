#include "ip/routes.h"

#include "command/subcommand.h"
#include "ip/settings.h"
#include "runtime/text.h"
#include "runtime/user.h"

#include <tuple>

namespace kelo {
namespace {

struct ip_route {
    ip_net net;
    ip_addr gateway;
    Interface interface;
    uint16_t uses = 0;
};

// Longer prefixes first, and among equal ones the higher networks.
std::vector<ip_route> routes;

void add_command(std::string_view arguments)
{
    const auto net = ip_parse_net(nexttok(arguments));
    const auto interface = iface_lookup(nexttok(arguments));
    const std::string_view gateway_word = nexttok(arguments);
    const auto gateway = gateway_word.empty() ? ip_addr() : ip_parse_addr(gateway_word);
    if (net && interface && gateway)
        ip_route_add(*net, *gateway, *interface);
    else
        user_printf("<NET> <INTERFACE> <IP>\r");
}

void delete_command(std::string_view arguments)
{
    if (const auto net = ip_parse_net(trim(arguments)))
        ip_route_del(*net);
    else
        user_printf("<NET>\r");
}

void priority_command(std::string_view arguments)
{
    if (!arguments.empty())
        ip_settings.routes_before_arp = leading_number(arguments) != 0;
    user_printf("%s\n", ip_settings.routes_before_arp ? "1 - IP routing entries have priority over ARP"
                                                      : "0 - ARP entries have priority over ip routes");
}

constexpr auto subcommands = std::to_array<subcmd_row>({
    {"add", add_command, "add IP routing entry"},
    {"delete", delete_command, "delete IP routing entry"},
    {"list", ip_route_list, "list IP routing entries"},
    {"prio", priority_command, "sets priority of routing entries against arp"},
});

} // namespace

void ip_route_add(const ip_net& net, ip_addr gateway, Interface interface)
{
    ip_route_del(net);
    const auto behind = std::ranges::find_if(routes, [&](const ip_route& route) {
        return std::tie(route.net.prefix, route.net.address) < std::tie(net.prefix, net.address);
    });
    routes.insert(behind, {net, gateway, interface});
}

void ip_route_del(const ip_net& net)
{
    std::erase_if(routes, [&](const ip_route& route) { return route.net == net; });
}

hop ip_route_lookup(ip_addr destination)
{
    const auto route = std::ranges::find_if(routes, [&](const ip_route& it) { return it.net.contains(destination); });
    if (route == routes.end())
        return {destination};
    ++route->uses;
    return {route->gateway.is_none() ? destination : route->gateway, route->interface};
}

void ip_route_list(std::string_view)
{
    user_printf("IP-Routes of %j:\n\n", ip_settings.own_address);
    user_printf("%-16.16s %2s %-8.8s %-16.16s %6s\n", "IP-Net", "M", "Iface", "via IP", "use");
    for (const ip_route& route : std::vector(routes))
        user_printf("%-16.16j %2d %-8.8s %-16.16j %6u\n", route.net.address, route.net.prefix,
                    netif(route.interface).name, route.gateway, route.uses);
}

void cmd_iproute(std::string_view arguments)
{
    subcmd_exec(subcommands, arguments);
}

void ip_routes_reset()
{
    routes.clear();
}

} // namespace kelo
