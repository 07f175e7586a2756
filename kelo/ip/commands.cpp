#include "ip/commands.h"

#include "ip/arp_commands.h"
#include "ip/compression.h"
#include "ip/dump.h"
#include "ip/hooks.h"
#include "ip/icmp.h"
#include "ip/multicast.h"
#include "ip/router.h"
#include "ip/routes.h"
#include "ip/settings.h"
#include "ip/translation.h"
#include "netrom/route_update.h"
#include "runtime/text.h"
#include "session/user_table.h"

namespace kelo {
namespace {

void cmd_ipstop(std::string_view)
{
    user_printf("Stopping IP please wait\n");
    ip_stop();
}

void cmd_myip(std::string_view arguments)
{
    if (arguments.empty())
        user_printf("%j\n", ip_settings.own_address);
    else if (const auto address = ip_parse_addr(trim(arguments)))
        ip_settings.own_address = *address;
    else
        user_printf("address not ok\n");
}

void cmd_namesrv(std::string_view arguments)
{
    if (arguments.empty() && dns_get_server())
        user_printf("Nameserver is: %j\n", *dns_get_server());
    else if (arguments.empty())
        user_printf("Nameserver not set\n");
    else if (const auto address = ip_parse_addr(trim(arguments)))
        dns_set_server(*address);
    else
        user_printf("Nameserver IP address not ok\n");
}

void cmd_subnet(std::string_view arguments)
{
    if (arguments.empty()) {
        user_printf("subnet is %s.\n", ip_net_text(ip_settings.subnet));
        return;
    }
    const auto net = ip_parse_net(trim(arguments));
    ip_settings.subnet = net.value_or(ip_net());
    nr_setsubnet(ip_settings.subnet);
    if (!net)
        user_printf("invalid IP subnet\n");
}

void cmd_ping(std::string_view arguments)
{
    const auto address = arguments.empty() ? std::nullopt : ip_hooks.resolve_host(trim(arguments));
    if (!address) {
        user_printf("ping <IP>\n");
        return;
    }
    icmp_echo_request(*address, user_slot());
    user_printf("ping to %j ...\n\n", *address);
}

constexpr auto commands = std::to_array<cmd_row>({
    {"arp", 2, cmd_arp, "!arp commands"},
    {"arplist", 3, arp_list, "list arp entries"},
    {"comph", 5, cmd_comph, "!Header compressor"},
    {"ifconf", 2, cmd_ifconf, "!configure IP interfaces"},
    {"ipdump", 3, cmd_ipdump, "!dump IP packets"},
    {"iproute", 3, cmd_iproute, "!IP router commands"},
    {"iprlist", 3, ip_route_list, "list IP routing entries"},
    {"ipstop", 3, cmd_ipstop, "!stops IP router"},
    {"iptrans", 3, cmd_iptrans, "!IP translation commands"},
    {"myip", 4, cmd_myip, "!set our own IP"},
    {"mcroute", 3, cmd_mcroute, "!multicast routing commands"},
    {"namesrv", 5, cmd_namesrv, "!sets IP address of name server"},
    {"subnet", 5, cmd_subnet, "!sets node subnet"},
    {"ping", 4, cmd_ping, "send ping"},
    {"getip", 5, cmd_getip, "get IP-Address"},
});

} // namespace

cmd_table ip_commands()
{
    return commands;
}

} // namespace kelo
