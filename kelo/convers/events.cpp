#include "convers/events.h"

#include "convers/channel.h"
#include "convers/layout.h"
#include "convers/output.h"
#include "convers/scanner.h"
#include "convers/state.h"

namespace kelo {
namespace {

// Delivers `text` to the local users for whom `is_concerned` holds.
template <class Predicate>
void tell_users(const cvs_conn* origin, std::string_view text, Predicate is_concerned)
{
    for (cvs_conn& user : cvs_conns)
        if (user.is_local_user() && &user != origin && is_concerned(user))
            cvs_deliver(user, text);
}

// "*** (12:34) name@host"
std::string subject(CvsUser who)
{
    return formatted("%s%s@%s", cvs_stamp(), who.name, who.host);
}

std::string channel_text(int channel)
{
    if (channel_has(channel, ChannelMode::invisible))
        return "this invisible channel";
    return channel_has(channel, ChannelMode::secret) ? "secret channel" : formatted("channel %d", channel);
}

bool watches(const cvs_conn& user, int channel)
{
    return user.is_on(channel) || (user.verbose && !channel_has(channel, ChannelMode::invisible));
}

std::string personal_report(CvsUser who, int channel, std::string_view text)
{
    if (!is_personal_text(text))
        return formatted("%s on %s removed personal text.\r", subject(who), channel_text(channel));
    return formatted("%s on %s set personal text:\r    %s\r", subject(who), channel_text(channel), text);
}

void report_leave(const cvs_conn* origin, CvsUser who, int channel, std::string_view reason)
{
    const std::string remark = reason.size() < 2 ? "" : formatted(" (%s)", reason);
    tell_users(origin, formatted("%s left %s%s.\r", subject(who), channel_text(channel), remark),
               [&](const cvs_conn& user) { return watches(user, channel); });
}

void report_join(const cvs_conn* origin, CvsUser who, int channel, std::string_view personal)
{
    const std::string remark = is_personal_text(personal) ? formatted("    (%s)\r", personal) : "";
    const bool visible = !channel_has(channel, ChannelMode::invisible);
    tell_users(
        origin, formatted("%s joined %s\r%s", subject(who), channel_text(channel), remark),
        [&](const cvs_conn& user) { return watches(user, channel) || (visible && user.notify.contains(who.name)); });
}

std::string user_line(CvsUser who, UnixTime time, int from, int to, std::string_view text)
{
    return host_line("USER %s %s %ld %d %d %s", who.name, who.host, time, from, to, text);
}

void send_mode(const cvs_conn* origin, int channel, unsigned flags)
{
    cvs_tohosts(origin, host_line("MODE %d -sptiml+%s", channel, mode_letters(flags)));
}

} // namespace

void send_user(const cvs_conn* origin, CvsUser who, int from, int to, std::string_view text, UnixTime time)
{
    if (from == to) {
        tell_users(origin, personal_report(who, to, text), [&](const cvs_conn& user) { return watches(user, to); });
    } else {
        if (from != no_channel)
            report_leave(origin, who, from, text);
        if (to != no_channel)
            report_join(origin, who, to, text);
    }
    cvs_tohosts(origin, user_line(who, time == cvs_now ? time + 1 : time, from, to, text));
}

void send_personal(const cvs_conn* origin, CvsUser who, int channel, std::string_view text, UnixTime time)
{
    cvs_tohosts(origin, user_line(who, time, channel, channel, text));
    tell_users(origin, personal_report(who, channel, text),
               [&](const cvs_conn& user) { return user.verbose || user.is_on(channel); });
}

std::string away_line(const cvs_conn& host, CvsUser who, UnixTime time, std::string_view text)
{
    return host_line("AWAY %s %s %s%ld %s", who.name, who.host, host.awayext ? "69 " : "", time, text);
}

void send_away(const cvs_conn* origin, CvsUser who, UnixTime time, std::string_view text)
{
    text = text.substr(0, cvs_max_text);
    std::vector<cvs_chanref> places;
    for (cvs_conn& conn : cvs_conns) {
        if (conn.is_host() && &conn != origin)
            cvs_out(conn, away_line(conn, who, time, text));
        if (!conn.is_user(who.name, who.host))
            continue;
        conn.away = text;
        conn.awaytime = time;
        places.insert(places.end(), conn.joined.begin(), conn.joined.end());
    }

    const std::string news = text.empty() ? " is back again.\r" : formatted(" has gone away:\r    %s\r", text);
    tell_users(origin, subject(who) + news, [&](const cvs_conn& user) {
        const auto is_shared = [&](const cvs_chanref& place) { return user.is_on(place.channel); };
        return !user.is_user(who.name, who.host) && std::ranges::any_of(places, is_shared);
    });
}

void send_topic(const cvs_conn* origin, CvsUser who, UnixTime time, int channel, std::string_view text)
{
    cvs_channel* record = channel_find(channel);
    if (!record || time <= record->topictime)
        return;
    text = text.substr(0, cvs_max_topic);
    record->topic = text;
    record->topictime = time;

    const std::string news =
        text.empty() ? "removed channel topic." : formatted("set channel topic:\r               %s", text);
    tell_users(origin, formatted("%s on %s %s\r", subject(who), channel_text(channel), news),
               [&](const cvs_conn& user) { return watches(user, channel); });
    cvs_tohosts(origin, host_line("TOPI %s %s %ld %d %s", who.name, who.host, time, channel, text));
}

std::string oper_line(std::string_view granter, int channel, std::string_view name)
{
    return host_line("OPER %s %d %s", granter, channel, name);
}

void send_oper(const cvs_conn* origin, CvsUser who, std::string_view granter, int channel)
{
    cvs_tohosts(origin, oper_line(granter, channel, who.name));
    if (channel == no_channel)
        return;
    tell_users(origin, formatted("%s%s made you a channel operator for channel %d\r", cvs_stamp(), granter, channel),
               [&](const cvs_conn& user) { return user.name == who.name && user.is_on(channel); });
    tell_users(origin, formatted("%s is now a channel operator for channel %d\r", subject(who), channel),
               [&](const cvs_conn& user) { return user.name != who.name && user.verbose; });
}

// One announcement serves all records of the name: one for each would multiply at every host on the way.
void grant_operator(const cvs_conn* origin, std::string_view name, std::string_view granter, int channel)
{
    for (cvs_conn& user : cvs_conns) {
        if (!user.is_user(name))
            continue;
        if (channel == no_channel)
            user.sysop = true;
        else if (cvs_chanref* place = user.place_on(channel))
            place->right = ChannelRight::granted;
    }
    if (const cvs_conn* user = cvs_find_user(name))
        send_oper(origin, {user->name, user->host}, granter, channel);
}

void change_modes(const cvs_conn& origin, int channel, std::string_view modes)
{
    const std::size_t grants = modes.find_first_of("oO");
    if (grants != std::string_view::npos)
        for (CvsScanner names(modes.substr(grants + 1)); !names.at_end();)
            grant_operator(&origin, names.name(), origin.name, channel);

    cvs_channel* record = channel_find(channel);
    if (!record)
        return;
    unsigned flags = record->flags;
    bool setting = true;
    for (const char letter : modes.substr(0, grants)) {
        if (letter == '+' || letter == '-')
            setting = letter == '+';
        flags = setting ? flags | mode_flag(letter) : flags & ~mode_flag(letter);
    }
    if (flags == record->flags)
        return;
    record->flags = flags;
    send_mode(&origin, channel, flags);
}

} // namespace kelo
