#include "convers/closing.h"

#include "convers/channel.h"
#include "convers/destination.h"
#include "convers/events.h"
#include "convers/permlink.h"
#include "convers/state.h"
#include "runtime/process.h"
#include "session/handle_pool.h"
#include "session/user_table.h"

#include <utility>

namespace kelo {
namespace {

// A link that stays silent is given up this many seconds before it is called again: while the old
// connection is still there, a new one between the same calls is refused.
constexpr std::uint32_t login_margin = 5;

void close_user(cvs_conn& user, std::string_view reason)
{
    user.type = ConnType::closed;
    for (const cvs_chanref& place : std::exchange(user.joined, {})) {
        send_user(nullptr, {user.name, user.host}, place.channel, no_channel, reason, cvs_now);
        channel_delete_if_empty(place.channel);
    }
}

void close_host(cvs_conn& host, std::string_view reason)
{
    host.type = ConnType::closed;
    permlink_down(*permlink_of(host));
    for (cvs_conn& user : cvs_conns)
        if (user.is_user() && user.via == &host)
            close_user(user, reason);
}

bool is_done_with(const cvs_conn& conn)
{
    if (conn.type != ConnType::unknown)
        return conn.type == ConnType::closed;
    const cvs_permlink* link = permlink_of(conn);
    return !link || cvs_now > conn.logintime + link->retry - login_margin;
}

// Lets go of all that the record holds outside itself.
void cvs_conn_free(cvs_conn& conn)
{
    if (cvs_permlink* link = permlink_of(conn)) {
        link->conn = nullptr;
        link->nexttry = std::max(link->nexttry, cvs_now + login_margin);
    }
    if (conn.sess)
        cvs_end_session(*conn.sess);
    qclear(conn.outq);
    if (conn.handle)
        l7_close(conn.handle);
}

} // namespace

void cvs_close(cvs_conn& conn, std::string_view reason)
{
    if (conn.is_user())
        close_user(conn, reason);
    else if (conn.is_host())
        close_host(conn, reason);
    else
        conn.type = ConnType::closed;
}

void cvs_close_named(std::string_view name, std::string_view reason, const cvs_conn* spared)
{
    for (cvs_conn& conn : cvs_conns)
        if (conn.name == name && !conn.via && &conn != spared)
            cvs_close(conn, reason);
}

// The news of one close may make others overflow.
void cvs_close_overflowed()
{
    const auto is_due = [](const cvs_conn& conn) { return conn.overflowed && conn.type != ConnType::closed; };
    for (auto conn = std::ranges::find_if(cvs_conns, is_due); conn != cvs_conns.end();
         conn = std::ranges::find_if(cvs_conns, is_due))
        cvs_close(*conn, "overflow");
}

void cvs_cleanup()
{
    for (auto conn = cvs_conns.begin(); conn != cvs_conns.end();) {
        if (is_done_with(*conn)) {
            cvs_conn_free(*conn);
            conn = cvs_conns.erase(conn);
        } else {
            ++conn;
        }
    }
}

void cvs_free_all()
{
    for (cvs_conn& conn : cvs_conns)
        conn.type = ConnType::closed;
    cvs_cleanup();
    cvs_channels.clear();
    cvs_dests.clear();
    cvs_links = {};
}

void cvs_end_session(cvs_sess& sess)
{
    sess.conn = nullptr;
    sess.ended = true;
    proc_trigger(sess.user.proc);
}

} // namespace kelo
