#include "convers/host_login.h"

#include "convers/channel.h"
#include "convers/closing.h"
#include "convers/destination.h"
#include "convers/events.h"
#include "convers/output.h"
#include "convers/state.h"
#include "runtime/log.h"
#include "session/user_table.h"

namespace kelo {
namespace {

constexpr std::string_view own_features = "Admpu";
constexpr char away_hops_feature = 'a';

// The distance of a neighbour until the first PONG.
constexpr std::int32_t initial_rtt = 1;

void transfer_user(cvs_conn& host, const cvs_conn& user)
{
    for (const cvs_chanref& place : user.joined) {
        cvs_out(host, host_line("USER %s %s %ld -1 %d %s", user.name, user.host, place.jointime, place.channel,
                                user.personal));
        if (place.right != ChannelRight::none)
            cvs_out(host, oper_line(cvs_server_name, place.channel, user.name));
    }
    if (!user.away.empty())
        cvs_out(host, away_line(host, {user.name, user.host}, user.awaytime, user.away));
    if (user.sysop)
        cvs_out(host, oper_line(cvs_server_name, no_channel, user.name));
}

void transfer_channel(cvs_conn& host, int number, const cvs_channel& channel)
{
    if (!channel.topic.empty())
        cvs_out(host, host_line("TOPI %s %s %ld %d %s", cvs_server_name, cvs_myhost, channel.topictime, number,
                                channel.topic));
    if (channel.flags != 0)
        cvs_out(host, host_line("MODE %d +%s", number, strlwr(mode_letters(channel.flags))));
}

void transfer_state(cvs_permlink& link, cvs_conn& host)
{
    dest_transfer(host);
    dest_update(link, link.hostname, initial_rtt, host.revision);
    for (const cvs_conn& user : cvs_conns)
        if (user.is_user())
            transfer_user(host, user);
    for (const auto& [number, channel] : cvs_channels)
        transfer_channel(host, number, channel);
}

} // namespace

std::string own_host_line()
{
    return host_line("HOST %s %s %s", cvs_myhost, cvs_revision, own_features);
}

void accept_neighbour(cvs_permlink& link, cvs_conn& conn)
{
    if (link.conn)
        cvs_close(*link.conn, "link reorg");
    user_session& session = conn.sess->user;
    session.quit = true;
    session.notices = NoticePolicy::refuse; // the neighbour would read a node user's message as host lines
    netlog("Connected to %s", link.name);
    permlink_called(link, conn);
}

void host_login(cvs_permlink& link, CvsScanner fields)
{
    if (fields.at_end())
        return;
    cvs_conn& host = *link.conn;
    cvs_close_named(host.name, "link reorg", &host);

    link.hostname = fields.host();
    host.type = ConnType::host;
    host.host = "-";
    host.revision = fields.at_end() ? "?" : fields.name();
    host.awayext = fields.typed_word().find(away_hops_feature) != std::string_view::npos;
    permlink_up(link);
    if (host.sess)
        cvs_out(host, own_host_line());
    transfer_state(link, host);
}

} // namespace kelo
