#include "convers/host_commands.h"

#include "convers/channel.h"
#include "convers/closing.h"
#include "convers/destination.h"
#include "convers/events.h"
#include "convers/host_login.h"
#include "convers/link_commands.h"
#include "convers/messages.h"
#include "convers/output.h"
#include "convers/state.h"

namespace kelo {
namespace {

// Far more than any network has; it bounds the memory that a faulty neighbour can take.
constexpr std::size_t max_records = 5000;

constexpr std::size_t min_host_name = 4;

// In an AWAY line a number up to this is a hop count, which the time follows.
constexpr UnixTime max_hop_count = 32767;

bool is_channel_field(int number)
{
    return number == no_channel || is_channel_number(number);
}

bool is_host_name(std::string_view name)
{
    const auto is_allowed = [](char c) { return is_letter(c) || is_digit(c) || c == '.' || c == '-'; };
    return name.size() >= min_host_name && std::ranges::all_of(name, is_allowed) &&
           std::ranges::any_of(name, is_letter);
}

// Closes and locks a link over which news of `host` should never have come.
bool breaks_loop(cvs_permlink& link, std::string_view host)
{
    if (!loop_check(link, host))
        return false;
    link.locked = true;
    cvs_close(*link.conn, "loop detect");
    return true;
}

// The record of a user behind `link` on `channel`, or else a new one; null when there is no room for it.
cvs_conn* remote_user(cvs_permlink& link, CvsUser who, int channel)
{
    for (cvs_conn& user : cvs_conns)
        if (user.via == link.conn && user.is_user(who.name, who.host) && user.is_on(channel))
            return &user;
    if (cvs_conns.size() >= max_records)
        return nullptr;
    cvs_conn& user = cvs_conn_new(who.name);
    user.type = ConnType::user;
    user.host = who.host;
    user.via = link.conn;
    return &user;
}

void move_user(cvs_conn& user, int channel, UnixTime time)
{
    if (channel == no_channel) {
        user.type = ConnType::closed;
        return;
    }
    channel_new(channel);
    user.joined = {{channel, user.is_chanop(channel) ? ChannelRight::granted : ChannelRight::none, time}};
    user.channel = channel;
    user.logintime = time;
    user.lastact = cvs_now;
}

// USER <name> <host> <time> <old channel> <new channel> <text>
void take_user(cvs_permlink& link, CvsScanner fields)
{
    const std::string name = fields.name();
    const std::string host = fields.host();
    const UnixTime given_time = fields.number();
    const int from = fields.number();
    const int to = fields.number();
    const std::string_view text = fields.text();
    if (!is_host_name(host) || breaks_loop(link, host))
        return;
    if (!is_channel_field(from) || !is_channel_field(to) || (from == no_channel && to == no_channel))
        return;
    cvs_conn* user = remote_user(link, {name, host}, from);
    if (!user)
        return;

    if (is_personal_text(text))
        user->personal = text.substr(0, cvs_max_text);
    else if (from == to)
        user->personal.clear();
    const UnixTime time = given_time == 0 ? cvs_now : given_time;
    move_user(*user, to, time);
    send_user(link.conn, {name, host}, from, to, text, time);
    channel_delete_if_empty(from);
}

// UDAT <name> <host> <text>
void take_udat(cvs_permlink& link, CvsScanner fields)
{
    const std::string name = fields.name();
    const std::string host = fields.host();
    const std::string_view text = is_personal_text(fields.text()) ? fields.text().substr(0, cvs_max_text) : "";
    for (cvs_conn& user : cvs_conns) {
        if (!user.is_user(name, host) || user.personal == text)
            continue;
        user.personal = text;
        send_personal(link.conn, {name, host}, user.channel, text, cvs_now);
    }
}

// AWAY <name> <host> [hops] <time> <text>
void take_away(cvs_permlink& link, CvsScanner fields)
{
    const std::string name = fields.name();
    const std::string host = fields.host();
    UnixTime time = fields.number();
    if (time <= max_hop_count)
        time = fields.number();
    if (!host.empty())
        send_away(link.conn, {name, host}, time, fields.text());
}

// CMSG <sender> <channel> <text>
void take_cmsg(cvs_permlink& link, CvsScanner fields)
{
    const std::string sender = fields.name();
    const int channel = fields.number();
    if (is_channel_field(channel) && !fields.at_end())
        send_cmsg(link.conn, sender, channel, fields.text());
}

// UMSG <sender> <receiver> <text>
void take_umsg(cvs_permlink& link, CvsScanner fields)
{
    const std::string sender = fields.name();
    const std::string receiver = fields.name();
    if (!fields.at_end())
        send_umsg(link.conn, sender, receiver, fields.text());
}

// INVI <sender> <receiver> <channel>
void take_invi(cvs_permlink& link, CvsScanner fields)
{
    const std::string sender = fields.name();
    const std::string receiver = fields.name();
    const int channel = fields.number();
    if (!receiver.empty() && is_channel_field(channel))
        send_invite(link.conn, sender, receiver, channel);
}

// OPER <granter> <channel> <name>
void take_oper(cvs_permlink& link, CvsScanner fields)
{
    const std::string granter = fields.name();
    const int channel = fields.number();
    if (is_channel_field(channel))
        grant_operator(link.conn, fields.name(), channel == no_channel ? granter : link.name, channel);
}

// TOPI <name> <host> <time> <channel> <text>
void take_topi(cvs_permlink& link, CvsScanner fields)
{
    const std::string name = fields.name();
    const std::string host = fields.host();
    const UnixTime time = fields.number();
    const int channel = fields.number();
    send_topic(link.conn, {name, host}, time, channel, fields.text());
}

// MODE <channel> <modes>
void take_mode(cvs_permlink& link, CvsScanner fields)
{
    const int channel = fields.number();
    if (is_channel_field(channel))
        change_modes(*link.conn, channel, fields.text());
}

// DEST <host> <round-trip time> <revision>
void take_dest(cvs_permlink& link, CvsScanner fields)
{
    const std::string host = fields.host();
    const std::int32_t rtt = fields.number();
    if (!host.empty() && !breaks_loop(link, host))
        dest_update(link, host, rtt, fields.name());
}

void take_ping(cvs_permlink& link, CvsScanner)
{
    cvs_out(*link.conn, host_line("PONG %ld", link.ourrtt));
}

// PONG <round-trip time>
void take_pong(cvs_permlink& link, CvsScanner fields)
{
    permlink_pong(link, fields.number());
}

// LINK <asker> <host>
void take_link(cvs_permlink& link, CvsScanner fields)
{
    const std::string asker = fields.name();
    const std::string host = fields.host();
    if (host.empty())
        return;
    if (host != cvs_myhost)
        return cvs_tohosts(link.conn, host_line("LINK %s %s", asker, host));
    send_server_message(asker, formatted("*** Links at %s", cvs_myhost));
    for (const std::string& line : links_table(false))
        send_server_message(asker, line);
    send_server_message(asker, "***");
}

// ROUT <host> <asker> <hops left>
void take_rout(cvs_permlink&, CvsScanner fields)
{
    const std::string host = fields.host();
    const std::string asker = fields.name();
    const std::int32_t hops = fields.number();
    const cvs_dest* dest = dest_route(host);
    if (!dest || asker.empty())
        return;
    send_server_message(asker, dest_route_text(host, *dest));
    if (hops > 0)
        dest_query_route(host, *dest, asker, hops - 1);
}

struct HostCommand {
    std::string_view keyword;
    void (*handler)(cvs_permlink& link, CvsScanner fields);
    ConnType allowed = ConnType::host;
};

constexpr HostCommand host_commands[] = {
    {"away", take_away}, {"cmsg", take_cmsg}, {"dest", take_dest}, {"host", host_login, ConnType::unknown},
    {"invi", take_invi}, {"link", take_link}, {"mode", take_mode}, {"oper", take_oper},
    {"ping", take_ping}, {"pong", take_pong}, {"rout", take_rout}, {"topi", take_topi},
    {"udat", take_udat}, {"umsg", take_umsg}, {"user", take_user},
};

} // namespace

void run_host_line(cvs_conn& conn, std::string_view line)
{
    const std::string_view fields = skipword(line);
    const std::string keyword = strlwr(line.substr(0, line.size() - fields.size()).substr(host_prefix.size()));
    const auto* command = std::ranges::find(host_commands, keyword, &HostCommand::keyword);
    if (command == std::end(host_commands)) {
        if (conn.is_host())
            cvs_tohosts(&conn, host_line_of(line));
    } else if (command->allowed == conn.type) {
        command->handler(*permlink_of(conn), CvsScanner(fields));
    }
}

} // namespace kelo
