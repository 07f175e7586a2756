#include "convers/messages.h"

#include "convers/channel.h"
#include "convers/layout.h"
#include "convers/output.h"
#include "convers/state.h"
#include "runtime/text.h"
#include "session/notice.h"

namespace kelo {
namespace {

// The neighbours that a message has to go to, each of them once.
class Neighbours {
public:
    explicit Neighbours(const cvs_conn* origin) : origin_(origin) {}

    void add(cvs_conn* host)
    {
        if (host != origin_ && std::ranges::find(hosts_, host) == hosts_.end())
            hosts_.push_back(host);
    }

    void send(std::string_view line) const
    {
        for (cvs_conn* host : hosts_)
            cvs_out(*host, line);
    }

private:
    const cvs_conn* origin_;
    std::vector<cvs_conn*> hosts_;
};

void show_message(cvs_conn& reader, std::string_view sender, std::string_view header, std::string_view text)
{
    cvs_deliver(reader, sender == cvs_server_name ? std::string(text) + '\r' : cvs_wrap(header, text, reader.width));
}

// An action, "*** name@host does something", is sent by the server but filtered by who does it.
std::string_view author_of(std::string_view sender, std::string_view text)
{
    constexpr std::string_view action_mark = "*** ";
    if (sender != cvs_server_name || !text.starts_with(action_mark))
        return sender;
    text.remove_prefix(action_mark.size());
    const std::string_view word = nexttok(text);
    return word.substr(0, word.find('@'));
}

// A line from the server for the local users called `receiver`.
void send_notice(const cvs_conn* origin, std::string_view receiver, std::string_view text)
{
    for (cvs_conn& user : cvs_conns)
        if (user.is_local_user() && user.name == receiver && &user != origin)
            cvs_deliver(user, text);
}

std::string invitation_text(std::string_view sender, int channel)
{
    return formatted("\r\a\a%sMessage from %s...\rPlease join %s channel %d.\r\a\a\r", cvs_stamp(), sender,
                     cvs_server_name, channel);
}

void confirm_invitation(std::string_view sender, std::string_view receiver)
{
    send_server_message(
        sender, formatted("%s%s Invitation sent to %s @ %s.", cvs_stamp(), cvs_server_name, receiver, cvs_myhost));
}

// To `user_message` a name that begins with "all" means every user of the node.
bool invite_node_user(std::string_view sender, std::string_view receiver, int channel)
{
    return !receiver.starts_with("all") && user_message("convers", "", receiver, invitation_text(sender, channel));
}

} // namespace

void send_cmsg(const cvs_conn* origin, std::string_view sender, int channel, std::string_view text)
{
    const std::string_view author = author_of(sender, text);
    const std::string header = formatted("<%s>:", sender);
    const std::string tagged_header = formatted("<%d:%s>:", channel, sender);
    Neighbours neighbours(origin);
    for (cvs_conn& user : cvs_conns) {
        if (user.is_user(sender))
            user.lastact = cvs_now;
        if (!user.is_on(channel) || &user == origin)
            continue;
        if (user.via)
            neighbours.add(user.via);
        else if (!user.filter.contains(author))
            show_message(user, sender, user.channel == channel ? header : tagged_header, text);
    }
    if (!channel_has(channel, ChannelMode::local))
        neighbours.send(host_line("CMSG %s %d %s", sender, channel, text));
}

void send_umsg(const cvs_conn* origin, std::string_view sender, std::string_view receiver, std::string_view text)
{
    Neighbours neighbours(origin);
    bool ignored = false;
    for (cvs_conn& user : cvs_conns) {
        if (!user.is_user(receiver) || &user == origin)
            continue;
        if (user.via) {
            neighbours.add(user.via);
        } else if (user.filter.contains(sender)) {
            ignored = true;
        } else {
            show_message(user, sender, formatted("<*%s*>:", sender), text);
            if (!user.away.empty() && !text.starts_with('*'))
                send_notice(origin, sender, formatted("%s%s is away: %s\r", cvs_stamp(), user.name, user.away));
        }
    }
    neighbours.send(host_line("UMSG %s %s %s", sender, receiver, text));

    // No filter holds the server's name, so this answer is never answered in turn.
    if (ignored)
        send_server_message(sender, formatted("%sYour messages are ignored by %s", cvs_stamp(), receiver));
}

void send_server_message(std::string_view receiver, std::string_view text)
{
    send_umsg(nullptr, cvs_server_name, receiver, text);
}

void send_invite(const cvs_conn* origin, std::string_view sender, std::string_view receiver, int channel)
{
    const std::string line = host_line("INVI %s %s %d", sender, receiver, channel);
    for (cvs_conn& user : cvs_conns) {
        if (!user.is_user(receiver))
            continue;
        if (user.channel == channel)
            return send_server_message(sender,
                                       formatted("%sUser %s is already on this channel.", cvs_stamp(), receiver));
        if (!user.via) {
            user.invited = channel;
            cvs_append(user, invitation_text(sender, channel));
            return confirm_invitation(sender, receiver);
        }
        if (user.via != origin)
            return cvs_out(*user.via, line);
    }
    if (invite_node_user(sender, receiver, channel))
        confirm_invitation(sender, receiver);
    else
        cvs_tohosts(origin, line);
}

} // namespace kelo
