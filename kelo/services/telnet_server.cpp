#include "services/telnet_server.h"

#include "command/system_info.h"
#include "runtime/process.h"
#include "services/login.h"
#include "services/tcp_server.h"
#include "session/con_session.h"
#include "session/text_file.h"

namespace kelo {
namespace {

constexpr TcpService telnet_service{
    .port = 23, .module_number = 9, .name = "tel", .pseudo_call = "TELNET", .session = telnetd_session};

constexpr int max_call_attempts = 6;
constexpr size_t max_answer_length = 255;
constexpr uint32_t wrong_password_delay_ms = 5000;

void greet(const user_session& session)
{
    set_telnet_option(*session.handle, telnet_echo | telnet_peer_side, TelnetOp::set_and_send, true);
    set_telnet_option(*session.handle, telnet_echo, TelnetOp::set_and_send, false);
    if (!txt_send("TELNET.TXT"))
        user_printf("KELO %d.%02d @ %a on %s: PSE enter Your callsign to login.\n", sysinfo().node.whole(),
                    sysinfo().node.fraction(), l7_nodecall(), sysinfo().platform);
}

std::optional<ax25_addr> ask_call()
{
    for (int attempt = 0; attempt < max_call_attempts; ++attempt) {
        user_printf("\nLogin: ");
        const auto line = user_getline(max_answer_length);
        if (!line)
            break;
        if (const ax25_addr call = ax25_aton(*line); telnetd_call_ok(call))
            return call;
    }
    return std::nullopt;
}

bool ask_password(const ax25_addr& call)
{
    user_printf("\nPassword: ");
    const auto password = user_getline(max_answer_length);
    if (!password)
        return false;
    user_printf("\n");
    if (telnetd_login_ok(call, *password))
        return true;
    proc_sleep(wrong_password_delay_ms);
    user_printf("Login incorrect\n");
    return false;
}

// A notice would count as an answer, and one for the call that the user claims is not for his eyes yet.
Admission log_in(user_session& session)
{
    const NoticeHold hold;
    const auto call = ask_call();
    if (!call)
        return Admission::refused;
    user_set_call(session, *call);
    name_connection(session);
    user_printf("\n");
    if (telnetd_login_open(*call))
        return Admission::without_password;
    return ask_password(*call) ? Admission::by_password : Admission::refused;
}

} // namespace

int32_t telnetd(Arguments)
{
    return server_daemon(telnet_service);
}

void telnetd_session(user_session& session)
{
    start_login_time(session);
    greet(session);
    const Admission admission = log_in(session);
    if (admission == Admission::refused)
        return;
    end_login_time(session);
    if (admission == Admission::by_password)
        hold_connection(session);
    con_session(session);
}

} // namespace kelo
