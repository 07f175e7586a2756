#include "convers/channel_commands.h"

#include "convers/channel.h"
#include "convers/closing.h"
#include "convers/events.h"
#include "convers/messages.h"
#include "convers/output.h"
#include "convers/personal_file.h"
#include "convers/state.h"

namespace kelo {
namespace {

// Every channel that a user joins costs memory on all hosts of the network.
constexpr std::size_t max_joined_channels = 100;

bool check_range(cvs_conn& user, int channel)
{
    if (!is_channel_number(channel))
        cvs_stamped(user, "Channel numbers must be in the range 0..%d.\r", cvs_max_channel);
    return is_channel_number(channel);
}

bool is_closed_to(const cvs_conn& user, int channel)
{
    return channel_has(channel, ChannelMode::by_invitation) && !user.sysop;
}

void knock(const cvs_conn& user, int channel)
{
    send_cmsg(&user, cvs_server_name, channel,
              formatted("%s%s@%s try to join your privat channel.", cvs_stamp(), user.name, user.host));
}

// Puts the user on the channel, with `vacant_right` if that has no operator. True when it had to be created.
bool enter(cvs_conn& user, int channel, ChannelRight vacant_right)
{
    const ChannelRight right = channel_has_op(channel) ? ChannelRight::none : vacant_right;
    const bool created = channel_new(channel);
    user.joined.insert(user.joined.begin(), {channel, right, cvs_now});
    user.lastact = cvs_now;
    send_user(&user, {user.name, user.host}, no_channel, channel, user.personal, user.logintime);
    return created;
}

void show_topic_if_any(cvs_conn& user)
{
    if (const std::string& topic = channel_find(user.channel)->topic; !topic.empty())
        cvs_printf(user, "*** current Topic is:\r               %s\r", topic);
}

void show_new_channel(cvs_conn& user)
{
    const unsigned count = channel_count(user.channel);
    cvs_stamped(user, "You are now talking to channel %d. %s\r", user.channel,
                count == 1 ? "You're alone." : formatted("There are %d users.", count));
    show_topic_if_any(user);
}

void show_whereabouts(cvs_conn& user)
{
    cvs_stamped(user, "You are talking to channel %d. There are %d users.\r", user.channel,
                channel_count(user.channel));
    show_topic_if_any(user);

    std::string others;
    for (const cvs_chanref& place : user.joined) {
        if (place.channel == user.channel)
            continue;
        const unsigned count = channel_count(place.channel);
        others += formatted("%s channel %d (%s)", others.empty() ? "" : ",", place.channel,
                            count == 1 ? "alone" : formatted("%d users", count));
    }
    if (!others.empty())
        cvs_printf(user, "*** Also attached:%s.\r", others);
}

// False, with the reason told, when the user stays outside.
bool join(cvs_conn& user, int channel)
{
    if (is_closed_to(user, channel) && channel != user.invited) {
        cvs_stamped(user, "You need an invitation to join the private channel %d.\r", channel);
        knock(user, channel);
        return false;
    }
    if (user.joined.size() == max_joined_channels) {
        cvs_stamped(user, "cannot join channel %d, no more space.\r", channel);
        return false;
    }
    enter(user, channel, ChannelRight::claimed);
    return true;
}

void switch_to(cvs_conn& user, int channel)
{
    if (channel == user.channel)
        return cvs_stamped(user, "Channel %d is already default.\r", channel);
    if (!user.is_on(channel) && !join(user, channel))
        return;
    user.channel = channel;
    show_new_channel(user);
    if (user.place_on(channel)->right == ChannelRight::claimed)
        cvs_tohosts(nullptr, oper_line(cvs_server_name, channel, user.name));
}

int login_channel(cvs_conn& user, int wanted)
{
    if (!check_range(user, wanted))
        return 0;
    if (!is_closed_to(user, wanted))
        return wanted;
    cvs_stamped(user, "You need an invitation to join channel %d.\r", wanted);
    knock(user, wanted);
    return 0;
}

bool may_set_topic(const cvs_conn& user, int channel)
{
    const bool is_free = user.sysop || !channel_has(channel, ChannelMode::topic_by_chanop);
    return std::ranges::any_of(cvs_conns, [&](const cvs_conn& conn) {
        return conn.is_user(user.name) && conn.channel == channel && (is_free || conn.is_chanop(channel));
    });
}

void set_topic(cvs_conn& user, int number, const cvs_channel& channel, std::string_view text)
{
    const bool removing = text.starts_with('@');
    const UnixTime time = std::max(cvs_now, channel.topictime + 1);
    send_topic(&user, {user.name, user.host}, time, number, removing ? "" : text);
    if (removing)
        cvs_stamped(user, "Channel topic on channel %d removed.\r", number);
    else
        cvs_stamped(user, "Channel topic set on channel %d.\r", number);
}

} // namespace

void login_user(cvs_conn& user, int channel)
{
    user.type = ConnType::user;
    user.logintime = cvs_now;
    cvs_printf(user, "%s @ %s Volleo-Release %s KELO - Type /HELP for help.\r", cvs_server_name, cvs_myhost,
               cvs_version);
    user.channel = login_channel(user, channel);
    prs_load(user);
    if (enter(user, user.channel, ChannelRight::granted))
        cvs_printf(user, "*** You created a new channel %d.\r", user.channel);
    else
        show_new_channel(user);

    if (user.is_chanop(user.channel))
        send_oper(&user, {user.name, user.host}, cvs_server_name, user.channel);
    if (user.sysop)
        send_oper(&user, {user.name, user.host}, user.name, no_channel);
    if (!user.personal.empty())
        cvs_append(user, "*** Personal text and data set.\r");
}

Ending cvs_cmd_name(cvs_conn& conn, CvsScanner arguments)
{
    arguments.word();
    login_user(conn, arguments.number());
    return Ending::nothing;
}

Ending cvs_cmd_join(cvs_conn& user, CvsScanner arguments)
{
    if (arguments.at_end())
        show_whereabouts(user);
    else if (const int channel = arguments.number(); check_range(user, channel))
        switch_to(user, channel);
    return Ending::prompt;
}

Ending cvs_cmd_leave(cvs_conn& user, CvsScanner arguments)
{
    const int channel = arguments.at_end() ? user.channel : arguments.number();
    if (!user.is_on(channel)) {
        cvs_stamped(user, "You were not on channel %d.\r", channel);
        return Ending::prompt;
    }
    if (user.joined.size() == 1)
        return cvs_cmd_quit(user, arguments);

    std::erase_if(user.joined, [&](const cvs_chanref& place) { return place.channel == channel; });
    send_user(&user, {user.name, user.host}, channel, no_channel, "/leave", cvs_now);
    channel_delete_if_empty(channel);
    if (channel == user.channel) {
        user.channel = user.joined.front().channel;
        cvs_stamped(user, "Default channel is now %d.\r", user.channel);
    } else {
        cvs_stamped(user, "Left channel %d.\r", channel);
    }
    return Ending::prompt;
}

Ending cvs_cmd_quit(cvs_conn& user, CvsScanner arguments)
{
    cvs_close(user, arguments.at_end() ? "/quit" : formatted("\"%s\"", arguments.text()));
    return Ending::nothing;
}

Ending cvs_cmd_mode(cvs_conn& user, CvsScanner arguments)
{
    const int number = arguments.at_digit() ? arguments.number() : user.channel;
    const cvs_channel* channel = channel_find(number);
    if (number == 0 && !user.sysop) {
        cvs_append(user, "*** no modes on channel 0 !\r");
        return Ending::prompt;
    }
    if (!channel) {
        cvs_append(user, "*** non existing channel !\r");
        return Ending::prompt;
    }
    if (user.rules(number))
        change_modes(user, number, arguments.text());
    else if (!arguments.at_end())
        cvs_append(user, not_an_operator);
    cvs_printf(user, "*** Flags: %s\r", mode_letters(channel->flags));
    return Ending::prompt;
}

Ending cvs_cmd_topic(cvs_conn& user, CvsScanner arguments)
{
    const int number = arguments.take('#') ? arguments.number() : user.channel;
    const cvs_channel* channel = channel_find(number);
    if (!channel)
        cvs_stamped(user, "Channel channel %d non existent.\r", number);
    else if (arguments.at_end() && channel->topic.empty())
        cvs_stamped(user, "No current channel topic on channel %d.\r", number);
    else if (arguments.at_end())
        cvs_stamped(user, "Current channel topic on channel %d is\r               %s\r", number, channel->topic);
    else if (!may_set_topic(user, number))
        cvs_stamped(user, "You are not an operator.\r");
    else
        set_topic(user, number, *channel, arguments.text());
    return Ending::prompt;
}

} // namespace kelo
