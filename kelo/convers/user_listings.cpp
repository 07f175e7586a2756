#include "convers/user_listings.h"

#include "convers/channel.h"
#include "convers/output.h"
#include "convers/state.h"

namespace kelo {
namespace {

// '!' for an operator of all convers, '@' for one of the channel.
std::string_view rank_mark(const cvs_conn& user, int channel)
{
    if (user.sysop)
        return "!";
    return user.is_chanop(channel) ? "@" : "";
}

void list_channel_users(cvs_conn& viewer, int channel)
{
    constexpr std::size_t first_column = 9;
    constexpr std::size_t right_margin = 12;
    std::size_t column = first_column;
    for (const cvs_conn& user : cvs_conns) {
        if (!user.is_on(channel))
            continue;
        if (column > viewer.width - right_margin) {
            cvs_append(viewer, "\r       ");
            column = first_column;
        }
        const std::string marks = formatted("%s%s", rank_mark(user, channel), user.away.empty() ? "" : "G");
        const std::string entry = marks.empty() ? ' ' + user.name : formatted(" %s(%s)", user.name, marks);
        cvs_append(viewer, entry);
        column += entry.size();
    }
    cvs_append(viewer, "\r");
}

void list_channel(cvs_conn& viewer, int number, const cvs_channel& channel)
{
    const bool is_insider = viewer.sysop || viewer.is_on(number);
    if (channel.has(ChannelMode::invisible) && !is_insider)
        return;
    cvs_append(viewer, channel.has(ChannelMode::secret) && !is_insider ? "-------" : formatted("%7d", number));
    if (channel.flags != 0 || !channel.topic.empty())
        cvs_printf(viewer, " %-6.6s %s\r       ", mode_letters(channel.flags), channel.topic);
    list_channel_users(viewer, number);
}

// Each of these gives the end of a user's line, for a screen of `width` columns.

std::string personal_columns(const cvs_conn& user, unsigned width)
{
    constexpr unsigned columns_before = 36;
    const std::string_view remark = user.away.empty() ? "" : " (AWAY)";
    const std::string text = user.personal.substr(0, width - columns_before - remark.size());
    return formatted("%s%s%s", text.empty() ? "" : " ", text, remark);
}

std::string away_columns(const cvs_conn& user, unsigned width)
{
    constexpr unsigned other_columns = 51;
    if (user.away.empty())
        return " (here)";
    return formatted(" %s (since %s)", user.away.substr(0, width - other_columns), cvs_timestr(user.awaytime));
}

std::string long_columns(const cvs_conn& user, unsigned)
{
    std::string text = formatted(" %5ld %7ld %7ld", user.outq.count, user.rxbytes, user.txbytes);
    if (!user.personal.empty())
        text += "\r        Personal: " + user.personal;
    if (!user.away.empty())
        text += formatted("\r        Away: %s (since %s)", user.away, cvs_timestr(user.awaytime));
    else if (user.lastact != 0)
        text += "\r        Last Activity: " + cvs_timestr(user.lastact);
    return text;
}

struct WhoStyle {
    char option;
    std::string_view heading;
    std::string (*columns)(const cvs_conn& user, unsigned width);
};

constexpr WhoStyle who_styles[] = {
    {'*', " Idle Personal", personal_columns},         {'a', "Login State", away_columns},
    {'l', "Login Queue     RX      TX", long_columns}, {'n', "Login Personal", personal_columns},
    {'@', "Login Personal", personal_columns},         {'u', "Login Queue     RX      TX", long_columns},
};

// Whom `who` shows. What is not set admits everybody.
struct Selection {
    std::optional<int> channel{};
    std::string host_start{};
    std::optional<std::string> names{};

    bool admits(const cvs_conn& user) const
    {
        return starts_with_nocase(user.host, host_start) && (!names || names->find(user.name) != std::string::npos);
    }
};

// `option` is the whole first word. What belongs to it may stand in that word or behind it.
Selection read_selection(const cvs_conn& viewer, std::string_view option, CvsScanner rest)
{
    CvsScanner argument = option.size() > 1 ? CvsScanner(option.substr(1)) : rest;
    if (option.starts_with('@'))
        return {.host_start = argument.host()};
    if (option.starts_with('u'))
        return {.names = strlwr(argument.text())};
    if (argument.at_digit() || rest.at_digit())
        return {.channel = argument.at_digit() ? argument.number() : rest.number()};
    return option.starts_with('*') ? Selection{.channel = viewer.channel} : Selection{};
}

void show_channel_users(cvs_conn& viewer, int number, const WhoStyle& style, const Selection& selection)
{
    constexpr unsigned narrowest_screen = 66;
    const unsigned width = viewer.width < narrowest_screen ? cvs_default_width : viewer.width;
    const bool is_insider = number == viewer.channel || viewer.rules(number);
    if (channel_has(number, ChannelMode::invisible) && !is_insider)
        return;
    const std::string shown =
        channel_has(number, ChannelMode::secret) && !is_insider ? "-----" : formatted("%d", number);

    for (const cvs_conn& user : cvs_conns) {
        if (!user.is_on(number) || !selection.admits(user))
            continue;
        const std::string time =
            selection.channel ? cvs_shorttime(cvs_now - user.lastact) : cvs_timestr(user.logintime);
        cvs_printf(viewer, "%-6.6s%1s %-6.6s %-6.6s %5s %6s%s\r", user.name, rank_mark(user, number), user.host,
                   user.via ? user.via->name : "", shown, time, style.columns(user, width));
    }
}

} // namespace

Ending cvs_cmd_list(cvs_conn& viewer, CvsScanner)
{
    cvs_append(viewer, "Channel Flags  Topic\r        Users\r");
    for (const auto& [number, channel] : cvs_channels)
        list_channel(viewer, number, channel);
    return Ending::listing;
}

Ending cvs_cmd_who(cvs_conn& viewer, CvsScanner arguments)
{
    const std::string option = arguments.word();
    const auto* style = std::ranges::find(who_styles, option[0], &WhoStyle::option);
    if (style == std::end(who_styles))
        return cvs_cmd_list(viewer, arguments);

    const Selection selection = read_selection(viewer, option, arguments);
    cvs_printf(viewer, "User    Host   Via    Chan.  %s\r", style->heading);
    for (const auto& [number, channel] : cvs_channels)
        if (selection.channel.value_or(number) == number)
            show_channel_users(viewer, number, *style, selection);
    return listing_for_users(viewer);
}

} // namespace kelo
