#include "session/user_list.h"

#include "ax25/port_record.h"
#include "os/clock.h"
#include "runtime/process.h"
#include "runtime/quantity_text.h"
#include "runtime/text.h"
#include "session/ax25_endpoint.h"
#include "session/handle_pool.h"
#include "session/session_io.h"

namespace kelo {
namespace {

constexpr std::uint32_t seconds_per_minute = 60;

bool is_visible(l7_handle& handle)
{
    return handle.type() != Layer::ax25 || port_allowed(l7_port(handle));
}

std::string port_column(l7_handle& handle)
{
    return handle.type() == Layer::ax25 ? formatted("%2d:", l7_port(handle)) : formatted(" %c:", handle.type());
}

std::string_view state_column(l7_handle& handle)
{
    return l7_state_name(l7_status(handle).state);
}

std::string session_line(const user_session& user)
{
    l7_handle& own = *user.handle;
    std::string line = formatted("%s%-10.10a%-15.15s%-3.3s %s", port_column(own), user.call, l7_peername(own),
                                 state_column(own), user.activity);
    if (l7_handle* onward = l7_findowner(user.proc, &own); onward && is_visible(*onward))
        line += formatted(" %-3.3s %s%s", state_column(*onward), port_column(*onward), l7_peerpath(*onward));
    return line + '\r';
}

void list_sessions(const std::optional<ax25_addr>& call)
{
    user_printf(" p user      via            lst srv lst  p to\r");
    for (unsigned slot = 0; slot < user_limit(); ++slot) {
        const user_session* user = user_in_slot(slot);
        if (user && (!call || ax25_cmpcall(*call, user->call)) && is_visible(*user->handle))
            user_print(session_line(*user));
        proc_tick();
    }
}

void list_connections(const ConnectionFilter& filter)
{
    user_printf("  p fm            to        rx tx tr connect   tx   rx   txq/rxq  rr+%%  bit/s\r");
    l2sap_lines(filter);
    netrom_hooks.circuit_lines(filter);
    user_printf("\r");
}

std::optional<ax25_addr> call_filter(std::string_view text)
{
    return skipwhite(text).empty() ? std::nullopt : std::optional(ax25_aton(text));
}

void list_mailbox_users()
{
    user_printf(" # Po   Baud Call   Name             write   read  min:ss\r\r");
    for (unsigned slot = 0; slot < user_limit(); ++slot) {
        const user_session* user = user_in_slot(slot);
        if (!user)
            continue;
        const std::uint32_t seconds = os_time() - user->usr.logintime;
        user_printf("%2d %s %-6s %-15.15s%c%6ld %6ld%5ld:%02ld\r", slot + 1, user_portinfo(*user), user->calltext,
                    user->usr.name, user->sysop ? '*' : ' ', user->rxbytes, user->txbytes, seconds / seconds_per_minute,
                    seconds % seconds_per_minute);
    }
}

void show_user_file(const std::string& calltext)
{
    const auto usr = usr_load(calltext);
    if (!usr) {
        user_printf("%s not known\r", calltext);
        return;
    }
    user_printf("name       : %s\rlast login : %s\rlast logout: %s\r", usr->name, time_ctime(usr->logintime),
                time_ctime(usr->logouttime));
}

} // namespace

void cmd_user(std::string_view arguments)
{
    constexpr int all_ports = 255;
    if (arguments.starts_with('+'))
        return list_connections({std::nullopt, call_filter(arguments.substr(1))});

    const std::string_view word = nexttok(arguments);
    if (!parse_number(word))
        return list_sessions(call_filter(word));
    const int port = leading_number(word);
    list_connections({port == all_ports ? std::nullopt : std::optional(port), call_filter(arguments)});
}

void mbxcmd_user(std::string_view arguments)
{
    const std::string_view word = nexttok(arguments);
    user_printf("\r");
    if (word.empty())
        list_mailbox_users();
    else if (word == "*")
        mailbox_hooks.list_user_files();
    else
        show_user_file(strupr(word));
    user_printf("\r");
}

} // namespace kelo
