#include "main/node_commands.h"

#include "ax25/dama.h"
#include "ax25/heard_list.h"
#include "ax25/monitor.h"
#include "ax25/port_settings.h"
#include "ax25/status.h"
#include "ax25/tnc_config.h"
#include "command/bootpara.h"
#include "command/help.h"
#include "command/machine_commands.h"
#include "command/node_config.h"
#include "command/node_exit.h"
#include "command/process_commands.h"
#include "command/script.h"
#include "command/subcommand.h"
#include "command/system_info.h"
#include "daemons/statistics.h"
#include "flexnet/dest_command.h"
#include "flexnet/link_commands.h"
#include "mailbox/bin_transfer.h"
#include "mailbox/box_commands.h"
#include "mailbox/file_commands.h"
#include "mailbox/sysop.h"
#include "main/identity.h"
#include "netrom/broadcast_list.h"
#include "netrom/circuit_list.h"
#include "netrom/find.h"
#include "netrom/link_list.h"
#include "netrom/node_list.h"
#include "netrom/record_route.h"
#include "netrom/relay.h"
#include "port/attach.h"
#include "port/port.h"
#include "runtime/user.h"
#include "session/ax25_endpoint.h"
#include "session/box_session.h"
#include "session/log_command.h"
#include "session/session_commands.h"
#include "session/user_list.h"
#include "terminal/terminal.h"

#include <array>

namespace kelo {
namespace {

template <const auto& table>
void dispatch(std::string_view arguments)
{
    subcmd_exec(table, arguments);
}

void cmd_echo(std::string_view arguments)
{
    user_printf("%s\n", arguments);
}

void cmd_version(std::string_view)
{
    print_version_page(port_count);
}

void saps_hardware(std::string_view arguments)
{
    attach_list(arguments.starts_with('+'));
}

constexpr auto disc_commands = std::to_array<subcmd_row>({
    {"2", l2sap_disc, "disc layer 2 connection"},
    {"4", l4sap_disc, "disc layer 4 connection"},
});

constexpr auto param_commands = std::to_array<subcmd_row>({
    {"boot", bootpara_cmd, "NetROM boot parameters"},
    {"tnc", cmd_param_tnc, "TNC parameters"},
    {"trans", cmd_param_trans, "L4 - transport layer parameters"},
});

constexpr auto router_commands = std::to_array<subcmd_row>({
    {"bc", cmd_router_bc, "netrom broadcasts"},
    {"flexnet", flexnet_cmd, "flexnet link partners"},
    {"local", local_cmd, "local Nodes/Destinations"},
    {"param", cmd_router_param, "router parameters"},
});

constexpr auto saps_commands = std::to_array<subcmd_row>({
    {"1", saps_hardware, "Hardware Layer Info"},
    {"2", l2_linklist, "Link Layer Info"},
    {"4", l4_circuitlist, "Transport Layer Info"},
});

// The first row that a word abbreviates takes it, and `help` lists them in this order.
constexpr auto commands = std::to_array<cmd_row>({
    {"attach", 2, cmd_attach, "!attach driver"},
    {"bbs", 1, cmd_bbs, "Mailbox"},
    {"c!", 2, cmd_connect_and_quit, "Connect without reconnect"},
    {"connect", 1, connect_cmd, "Connect"},
    {"dama", 4, dama_cmd, "DAMA users and priorities"},
    {"dest", 1, dest_cmd, "Destinations"},
    {"detach", 3, cmd_detach, "!detach driver"},
    {"dir", 2, mbxcmd_xdir, "!list directory"},
    {"disc", 3, dispatch<disc_commands>, "!disconnect L2 or L4 channel"},
    {"echo", 4, cmd_echo, "echo text"},
    {"edit", 4, mbxcmd_xedit, "!edit text file"},
    {"execute", 4, cmd_execute, "!execute script file"},
    {"exit", 4, cmd_quit, "quit box"},
    {"find", 1, cmd_find, "find user"},
    {"help", 1, cmd_help, "help"},
    {"links", 1, cmd_links, "show links"},
    {"load", 4, bin_receive, "!upload binary file"},
    {"locals", 2, fl_locallist, "show local nodes"},
    {"log", 3, cmd_log, "!print Log Messages"},
    {"mheard", 2, cmd_mheard, "Heard-List"},
    {"monitor", 2, mon_cmd, "!monitor AX.25 ports"},
    {"msg", 2, mbxcmd_msg, "message to other users"},
    {"my", 2, cmd_my, "!set my call and alias"},
    {"news", 2, news_show, "news"},
    {"nodes", 1, cmd_nodes, "lists Nodes"},
    {"nrr", 3, cmd_nrr, "send NetROM Record Route Packet"},
    {"null", 4, cmd_null, "null device for tests"},
    {"passwd", 4, mbxcmd_xpw, "!set new password"},
    {"param", 2, dispatch<param_commands>, "!various parameters"},
    {"port", 1, cmd_port, "port parameters"},
    {"prgexit", 7, cmd_prgexit, "!exits KELO"},
    {"ps", 2, cmd_ps, "processes"},
    {"pw", 2, mbxcmd_xsys, "sysop"},
    {"quit", 1, cmd_quit, "quit box"},
    {"rbin", 4, mbxcmd_xrbin, "!read binary file(s)"},
    {"read", 4, mbxcmd_xread, "!read text file"},
    {"rename", 3, mbxcmd_xren, "!rename or move file"},
    {"reset", 5, cmd_reset, "!Reboot system"},
    {"rm", 2, mbxcmd_xeras, "!remove file"},
    {"router", 1, dispatch<router_commands>, "!router commands"},
    {"run", 3, mbxcmd_xrun, "!exit and run next application"},
    {"saps", 2, dispatch<saps_commands>, "SAPs"},
    {"start", 5, cmd_start, "!start background processes"},
    {"stati", 1, cmd_stati, "statistics"},
    {"stop", 4, cmd_stop, "!stop process"},
    {"sysop", 2, mbxcmd_xsys, "sysop"},
    {"term", 4, cmd_term, "!switches terminal on and off"},
    {"time", 4, cmd_time, "!set date and time"},
    {"user", 1, cmd_user, "shows users"},
    {"version", 1, cmd_version, "software version"},
    {"xconn", 3, mbxcmd_xconn, "!list of users which can use con command"},
});

} // namespace

cmd_table node_commands()
{
    return commands;
}

} // namespace kelo
