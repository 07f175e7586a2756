#include "main/node_commands.h"

#include "command/bootpara.h"
#include "command/help.h"
#include "command/machine_commands.h"
#include "command/node_config.h"
#include "command/node_exit.h"
#include "command/process_commands.h"
#include "command/script.h"
#include "command/subcommand.h"
#include "command/system_info.h"
#include "port/port.h"
#include "runtime/user.h"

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

constexpr auto param_commands = std::to_array<subcmd_row>({
    {"boot", bootpara_cmd, "NetROM boot parameters"},
    {"trans", cmd_param_trans, "L4 - transport layer parameters"},
});

// The first row that a word abbreviates takes it, and `help` lists them in this order.
constexpr auto commands = std::to_array<cmd_row>({
    {"echo", 4, cmd_echo, "echo text"},
    {"execute", 4, cmd_execute, "!execute script file"},
    {"help", 1, cmd_help, "help"},
    {"param", 2, dispatch<param_commands>, "!various parameters"},
    {"prgexit", 7, cmd_prgexit, "!exits KELO"},
    {"ps", 2, cmd_ps, "processes"},
    {"reset", 5, cmd_reset, "!Reboot system"},
    {"start", 5, cmd_start, "!start background processes"},
    {"stop", 4, cmd_stop, "!stop process"},
    {"time", 4, cmd_time, "!set date and time"},
    {"version", 1, cmd_version, "software version"},
});

} // namespace

cmd_table node_commands()
{
    return commands;
}

} // namespace kelo
