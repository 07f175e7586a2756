#include "mailbox/box_commands.h"

#include "ax25/heard_list.h"
#include "ax25/link_table.h"
#include "ax25/status.h"
#include "command/interpreter.h"
#include "command/process_commands.h"
#include "command/system_info.h"
#include "command/topic_file.h"
#include "mailbox/bin_transfer.h"
#include "mailbox/boards.h"
#include "mailbox/box_config.h"
#include "mailbox/compose.h"
#include "mailbox/file_commands.h"
#include "mailbox/index.h"
#include "mailbox/overview.h"
#include "mailbox/sysop.h"
#include "netrom/relay.h"
#include "os/resources.h"
#include "port/attach.h"
#include "port/port.h"
#include "runtime/text.h"
#include "session/banner.h"
#include "session/box_session.h"
#include "session/session_commands.h"
#include "session/text_file.h"
#include "session/user_list.h"

namespace kelo {
namespace {

constexpr std::size_t max_typed_name_length = 30;

void print_system_information()
{
    const sysinfo_rec& info = sysinfo();
    user_printf("\rVELOXA/%ld %d.%02d and ORVABOX/%ld %d.%02d\r", l2_links().size() - 1, info.firmware.whole(),
                info.firmware.fraction(), user_limit(), info.mailbox.whole(), info.mailbox.fraction());
    user_printf("running on %s with %ld MHz and %ld KByte RAM\r\r", info.platform, cpu_clock() / 1'000'000,
                freemem() / 1024);

    const std::uint32_t minutes = (os_time() - users_start_time()) / 60;
    user_printf("Uptime %ld/%02ld:%02ld\r\r", minutes / 60 / 24, minutes / 60 % 24, minutes % 60);
    for (int port = 0; port < port_count; ++port)
        if (const std::int32_t baud = port_rxbaud(port); baud > 0)
            user_printf("Modem %2d: %8ld Baud\r", port, baud);
    user_printf("\r\r");
}

void mbxcmd_info(std::string_view)
{
    if (!txt_send("INFO.TXT"))
        print_system_information();
}

void mbxcmd_mheard(std::string_view)
{
    mh_print();
    user_printf("\r");
}

void mbxcmd_name(std::string_view arguments)
{
    user_session& user = *proc_session();
    if (arguments.empty()) {
        user_printf("\rYour name is '%s'.\r\r", user.usr.name);
        return;
    }
    user.usr.name = arguments.substr(0, max_typed_name_length);
    if (usr_save(user))
        user_printf("\rOK, %s Your name is now saved\r\r", user.usr.name);
}

void mbxcmd_ver(std::string_view)
{
    banner();
}

void mbxcmd_xpa(std::string_view)
{
    user_printf("AX.25\r\r");
    l2_statuspage();
    user_printf("\rRISC-Controller\r\r");
    attach_list(false);
}

void mbxcmd_help(std::string_view arguments);

// The first row that a word abbreviates takes it.
constexpr auto commands = std::to_array<cmd_row>({
    {"check", 1, mbxcmd_check, "check for new mails"},
    {"con", 2, connect_cmd, "AX.25 connect via box"},
    {"dir", 1, mbxcmd_dir, "show boards"},
    {"erase", 1, mbxcmd_erase, "erase mail"},
    {"help", 1, mbxcmd_help, "shows this info"},
    {"info", 1, mbxcmd_info, "shows hard- and software info"},
    {"list", 1, mbxcmd_list, "list mails"},
    {"mheard", 2, mbxcmd_mheard, "shows list of heard stations"},
    {"msg", 1, mbxcmd_msg, "send message to user"},
    {"name", 1, mbxcmd_name, "sets user name"},
    {"news", 2, news_show, "read news"},
    {"ps", 2, cmd_ps, "shows active processes"},
    {"quit", 1, cmd_quit, "quit box"},
    {"read", 1, mbxcmd_read, "read mail"},
    {"reply", 3, mbx_reply, "reply to last mail readed"},
    {"send", 1, mbx_store, "send mail"},
    {"user", 1, mbxcmd_user, "show users"},
    {"ver", 3, mbxcmd_ver, "shows the running software version"},
    {"xab", 3, mbx_addboard, "!add board"},
    {"xconn", 3, mbxcmd_xconn, "!list of users which can use con command"},
    {"xdb", 3, mbx_delboard, "!delete board"},
    {"xdir", 3, mbxcmd_xdir, "!directory"},
    {"xedit", 3, mbxcmd_xedit, "!edit/write file"},
    {"xeras", 3, mbxcmd_xeras, "!delete file"},
    {"xload", 3, bin_receive, "!store binary file"},
    {"xpa", 3, mbxcmd_xpa, "shows AX.25 parameters"},
    {"xpw", 3, mbxcmd_xpw, "!new password"},
    {"xrbin", 3, mbxcmd_xrbin, "!read binary file(s)"},
    {"xread", 3, mbxcmd_xread, "!read file"},
    {"xren", 4, mbxcmd_xren, "!rename or move file"},
    {"xrun", 4, mbxcmd_xrun, "!Stop and run other Application"},
    {"xslv", 3, mbxcmd_xslv, "security level [0..2]"},
    {"xstat", 3, mbxcmd_xstat, "box statistics"},
    {"xsys", 3, mbxcmd_xsys, "become sysop"},
    {"xtp", 3, mbxcmd_xtp, "tnc paclen: global box paclen"},
});

void list_commands()
{
    user_printf("List of ORVABOX-Commands\r\r%-8s : %s\r", "command", "description\r");
    for (const cmd_row& row : commands)
        if (!row.name.starts_with('x') || user_is_sysop())
            user_printf("%-8s : %s\r", row.name, row.help);
    user_printf("\r");
}

void mbxcmd_help(std::string_view arguments)
{
    const std::string_view topic = nexttok(arguments);
    if (const auto file = find_topic_file(topic, "HLP"))
        txt_send(*file);
    else if (topic.empty() && !txt_send("HELP.TXT"))
        list_commands();
}

bool run_command(std::string_view word, std::string_view rest)
{
    if (cmdtab_exec(commands, word, rest))
        return true;
    user_printf("No box-Command: %s\r", word);
    return false;
}

} // namespace

void mbx_prompt()
{
    if (const user_session* user = proc_session())
        user_printf("\r(%s) %s de %la>", user->board, user->calltext, l7_nodecall());
}

bool mbx_interpret(std::string_view line)
{
    user_printf("\r");
    return for_each_command(line, run_command);
}

MailboxHooks mailbox_services()
{
    return {
        .paclen = []() -> unsigned { return box_config.paclen; },
        .may_connect = [](const ax25_addr& source) { return calllist_allows(box_connect_list, source); },
        .mbx_index_count = mbx_index_count,
        .mbx_list = mbx_list,
        .mbx_prompt = mbx_prompt,
        .mbx_interpret = mbx_interpret,
        .list_user_files = list_user_files,
    };
}

void mbxcmd_msg(std::string_view arguments)
{
    const std::string_view target = nexttok(arguments);
    if (target.empty()) {
        user_printf("Format: msg <call> <msg-text>\r");
        return;
    }
    const user_session* sender = proc_session();
    const std::string call = sender ? sender->calltext : formatted("%a", l7_nodecall());
    if (user_message(call, sender ? sender->usr.name : "", target, skipwhite(arguments)))
        user_printf("Message has been sent to '%s'.\r", target);
    else
        user_printf("'%s' is not here or busy\r", target);
}

} // namespace kelo
