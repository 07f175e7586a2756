#include "main/identity.h"

#include "ax25/link_table.h"
#include "ax25/tnc_config.h"
#include "command/node_config.h"
#include "command/subcommand.h"
#include "flexnet/link_table.h"
#include "netrom/route_update.h"
#include "runtime/user.h"

#include <array>

namespace kelo {
namespace {

void my_alias(std::string_view alias)
{
    if (alias.empty()) {
        user_printf("%-1.6s\r", node_config.router.alias);
        return;
    }
    set_node_alias(alias);
    nr_setmynode();
}

// A blank call would take the node off the air, and a blank terminal call would connect as nobody.
bool holds_call(std::string_view text)
{
    if (ax25_aton(text).has_call())
        return true;
    user_printf("Call missing.\n");
    return false;
}

void my_call(std::string_view call)
{
    if (call.empty()) {
        user_printf("%a\r", l2_mycall());
        return;
    }
    if (!holds_call(call))
        return;
    l2_setlocalall(call);
    fdest_ssidfix();
    nr_setmynode();
}

void my_prompt(std::string_view prompt)
{
    if (prompt.empty())
        user_printf("%s\r", node_config.prompt);
    else
        node_config.prompt = prompt.substr(0, max_prompt_length);
}

void my_tcall(std::string_view call)
{
    if (call.empty())
        user_printf("%a\r", node_config.terminal_call);
    else if (holds_call(call))
        node_config.terminal_call = ax25_aton(call);
}

constexpr auto my_commands = std::to_array<subcmd_row>({
    {"alias", my_alias, "set node alias"},
    {"call", my_call, "set node call"},
    {"defport", cmd_my_defport, "set default port"},
    {"prompt", my_prompt, "set digi prompt"},
    {"tcall", my_tcall, "set terminal call"},
});

} // namespace

void cmd_my(std::string_view arguments)
{
    subcmd_exec(my_commands, arguments);
    defcfg_save();
    cfg_save();
}

} // namespace kelo
