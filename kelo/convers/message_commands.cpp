#include "convers/message_commands.h"

#include "convers/channel.h"
#include "convers/messages.h"
#include "convers/output.h"
#include "convers/state.h"

#include <set>

namespace kelo {
namespace {

void write_to_channel(cvs_conn& user, std::string_view sender, int channel, std::string_view text)
{
    if (!user.is_on(channel))
        cvs_stamped(user, "You have not joined channel %d.\r", channel);
    else if (channel_has(channel, ChannelMode::moderated) && !user.rules(channel))
        cvs_append(user, "*** This is a moderated channel. Only channel operators may write.\r");
    else if (!text.empty())
        send_cmsg(&user, sender, channel, text);
}

// Null, with a complaint, when nobody has that name.
const cvs_conn* find_partner(cvs_conn& user, std::string_view name)
{
    const cvs_conn* partner = cvs_find_user(name);
    if (!partner)
        cvs_stamped(user, "No such user: %s.\r", name);
    return partner;
}

void write_to_user(cvs_conn& user, std::string_view name, std::string_view text)
{
    const cvs_conn* receiver = find_partner(user, name);
    if (!receiver)
        return;
    if (!receiver->away.empty())
        cvs_stamped(user, "%s is away: %s\r", name, receiver->away);
    send_umsg(&user, user.name, name, text);
}

} // namespace

Ending cvs_say(cvs_conn& user, std::string_view text)
{
    if (!user.away.empty())
        cvs_append(user, "*** You are away, aren't you ? :-)\r");
    if (user.query.empty())
        write_to_channel(user, user.name, user.channel, text);
    else if (cvs_find_user(user.query))
        send_umsg(&user, user.name, user.query, text);
    else
        cvs_append(user, "*** Queried user left convers.\r");
    return Ending::prompt;
}

Ending cvs_cmd_all(cvs_conn& user, CvsScanner arguments)
{
    write_to_channel(user, user.name, user.channel, arguments.text());
    return Ending::prompt;
}

Ending cvs_cmd_action(cvs_conn& user, CvsScanner arguments)
{
    const std::string action = formatted("*** %s@%s %s", user.name, user.host, arguments.text());
    write_to_channel(user, cvs_server_name, user.channel, action);
    return Ending::prompt;
}

Ending cvs_cmd_msg(cvs_conn& user, CvsScanner arguments)
{
    const std::string target = arguments.name();
    if (arguments.at_end())
        return Ending::prompt;
    if (target.starts_with('#'))
        write_to_channel(user, user.name, leading_number(target.substr(1)), arguments.text());
    else
        write_to_user(user, target, arguments.text());
    return Ending::prompt;
}

Ending cvs_cmd_exclude(cvs_conn& user, CvsScanner arguments)
{
    const std::string excluded = arguments.name();
    if (arguments.at_end())
        return Ending::prompt;
    std::set<std::string_view> served{excluded};
    for (const cvs_conn& reader : cvs_conns)
        if (reader.is_on(user.channel) && &reader != &user && served.insert(reader.name).second)
            send_umsg(&user, user.name, reader.name, arguments.text());
    return Ending::prompt;
}

Ending cvs_cmd_query(cvs_conn& user, CvsScanner arguments)
{
    const std::string name = arguments.name();
    if (name.empty() && !user.query.empty()) {
        cvs_stamped(user, "Ending private conversation with %s.\r", user.query);
        user.query.clear();
    } else if (!name.empty() && find_partner(user, name)) {
        cvs_stamped(user, "Starting private conversation with %s.\r", name);
        user.query = name;
    }
    return Ending::prompt;
}

Ending cvs_cmd_invite(cvs_conn& user, CvsScanner arguments)
{
    if (!arguments.at_end())
        send_invite(&user, user.name, arguments.name(), user.channel);
    return Ending::prompt;
}

Ending cvs_cmd_wall(cvs_conn& user, CvsScanner arguments)
{
    if (!user.sysop) {
        cvs_append(user, not_an_operator);
        return Ending::prompt;
    }
    for (cvs_conn& reader : cvs_conns) {
        if (!reader.is_local_user() || &reader == &user)
            continue;
        cvs_printf(reader, "*** Urgent message from operator (%s):\r    %s\r", user.name, arguments.text());
        cvs_prompt(reader);
    }
    return Ending::nothing;
}

} // namespace kelo
