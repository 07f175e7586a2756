#include "convers/command_table.h"

#include "convers/channel_commands.h"
#include "convers/info_commands.h"
#include "convers/link_commands.h"
#include "convers/message_commands.h"
#include "convers/setting_commands.h"
#include "convers/user_listings.h"

namespace kelo {
namespace {

// The order decides what an abbreviation means.
constexpr cvs_command commands[] = {
    {"?", cvs_cmd_help, "HELP"},
    {"away", cvs_cmd_away, "AWAY"},
    {"action", cvs_cmd_action, "ME"},
    {"all", cvs_cmd_all, "ALL"},
    {"beep", cvs_cmd_beep, "BEEP"},
    {"bell", cvs_cmd_beep, "BEEP"},
    {"bye", cvs_cmd_quit, "QUIT"},
    {"channel", cvs_cmd_join, "JOIN"},
    {"charset", cvs_cmd_charset, "CHAR"},
    {"cstat", cvs_cmd_cstat, "", ConnType::unknown},
    {"destinations", cvs_cmd_destinations, "DEST"},
    {"exit", cvs_cmd_quit, "QUIT"},
    {"exclude", cvs_cmd_exclude, "EXCL"},
    {"filter", cvs_cmd_filter, "FILT"},
    {"help", cvs_cmd_help, "HELP"},
    {"hosts", cvs_cmd_destinations, "DEST"},
    {"invite", cvs_cmd_invite, "INVI"},
    {"imsg", cvs_cmd_exclude, "EXCL"},
    {"iwrite", cvs_cmd_exclude, "EXCL"},
    {"join", cvs_cmd_join, "JOIN"},
    {"links", cvs_cmd_links, "LINK"},
    {"leave", cvs_cmd_leave, "LEAV"},
    {"list", cvs_cmd_list, "LIST"},
    {"msg", cvs_cmd_msg, "MSG"},
    {"me", cvs_cmd_action, "ME"},
    {"mode", cvs_cmd_mode, "MODE"},
    {"name", cvs_cmd_name, "", ConnType::unknown},
    {"notify", cvs_cmd_notify, "NOTI"},
    {"note", cvs_cmd_personal, "PERS"},
    {"online", cvs_cmd_who, "", ConnType::unknown},
    {"personal", cvs_cmd_personal, "PERS"},
    {"prompt", cvs_cmd_prompt, "PROM"},
    {"quit", cvs_cmd_quit, "QUIT"},
    {"query", cvs_cmd_query, "QUER"},
    {"restart", cvs_cmd_restart},
    {"send", cvs_cmd_msg, "MSG"},
    {"topic", cvs_cmd_topic, "TOPI"},
    {"users", cvs_cmd_who, "WHO"},
    {"uptime", cvs_cmd_uptime, "UPTI"},
    {"verbose", cvs_cmd_verbose, "VERB"},
    {"version", cvs_cmd_version, "VERS"},
    {"who", cvs_cmd_who, "WHO"},
    {"width", cvs_cmd_width, "WIDT"},
    {"wall", cvs_cmd_wall},
    {"write", cvs_cmd_msg, "MSG"},
    {"xlist", cvs_cmd_xlist},
};

} // namespace

const cvs_command* cvs_find_command(std::string_view word, ConnType type)
{
    for (const cvs_command& command : commands)
        if (command.allowed == type && command.name.starts_with(word))
            return &command;
    return nullptr;
}

} // namespace kelo
