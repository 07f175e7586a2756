#include "convers/server.h"

#include "command/module.h"
#include "convers/channel_commands.h"
#include "convers/closing.h"
#include "convers/host_login.h"
#include "convers/host_table.h"
#include "convers/input.h"
#include "convers/node_session.h"
#include "convers/outgoing_link.h"
#include "convers/state.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "session/user_table.h"

#include <deque>

namespace kelo {
namespace {

constexpr std::int16_t module_number = 6;
constexpr std::uint32_t longest_wait_ms = 15'000;

struct Posted {
    cvs_sess* sess;
    std::string text;
};

// The server empties it whenever it runs, so it holds no more than the users' connections had received by then.
std::deque<Posted> cvs_inq;
bool cvs_stop = false;

void cmd_cvstop(std::string_view)
{
    user_printf("Convers will be stopped\r\r");
    cvs_stop = true;
    proc_trigger(cvs_proc);
}

constexpr cmd_row commands[] = {
    {"convers", 4, cmd_convers, "enter convers mode"},
    {"cvstop", 6, cmd_cvstop, "!stop convers mode"},
};

constexpr module_desc module{.commands = commands, .number = module_number};

void cvs_login(cvs_sess& sess, std::string_view argument)
{
    cvs_conn& conn = cvs_conn_new(strlwr(sess.user.calltext));
    conn.sess = &sess;
    conn.sysop = sess.user.sysop;
    sess.conn = &conn;
    proc_trigger(sess.user.proc);
    if (cvs_permlink* link = permlink_find(conn.name))
        accept_neighbour(*link, conn);
    else
        login_user(conn, leading_number(argument));
    cvs_close_overflowed();
}

void take_posted_lines()
{
    while (!cvs_inq.empty()) {
        const auto [sess, text] = std::move(cvs_inq.front());
        cvs_inq.pop_front();
        if (sess->conn)
            cvs_receive(*sess->conn, text);
        else if (!sess->ended)
            cvs_login(*sess, text);
    }
}

void cvs_tick()
{
    cvs_now = os_time();
    cvs_cleanup();
    permlink_timer();
    cvs_close_overflowed();
}

void cvs_init(Arguments argv)
{
    if (argv.size() == 2 && !argv[1].empty())
        cvs_mycall = ax25_aton(argv[1]);
    else if (!cvs_mycall.is_set())
        cvs_mycall = ax25_aton("NOCONV");
    cvs_myhost = strlwr(ax25_ntoa_call(cvs_mycall));
    cvs_proc = proc_current();
    cvs_stop = false;
    cvs_boot = cvs_now = os_time();
    hostcfg_load();
}

void shut_down()
{
    cvs_free_all();
    for (const Posted& posted : cvs_inq)
        cvs_end_session(*posted.sess);
    cvs_inq.clear();
    cvs_proc = nullptr;
}

} // namespace

std::int32_t xcmd_conversd(Arguments argv)
{
    const PluggedModule plugged(module);
    if (!plugged)
        return 0;
    netlog("%s %s-vl, written for this node by the KELO developers", cvs_server_name, cvs_version);
    cvs_init(argv);
    while (!cvs_stop && !proc_ending()) {
        cvs_now = os_time();
        take_posted_lines();
        outgoing_links_receive();
        cvs_tick();
        outgoing_links_send();
        proc_wait_ms(longest_wait_ms);
    }
    shut_down();
    netlog("Kelo Convers-Mode stopped");
    return 0;
}

void cvs_post(cvs_sess& sess, std::string_view text)
{
    cvs_inq.push_back({&sess, std::string(text)});
    proc_trigger(cvs_proc);
}

void cvs_withdraw_posts(const cvs_sess& sess)
{
    std::erase_if(cvs_inq, [&](const Posted& posted) { return posted.sess == &sess; });
}

bool cvs_is_stopping()
{
    return cvs_stop;
}

} // namespace kelo
