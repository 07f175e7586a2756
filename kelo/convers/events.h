// Tells local users and neighbour hosts what has happened in convers: each of them once, and never `origin`, the
// connection that it came from. With a null origin everybody concerned is told.
#pragma once

#include "convers/connection.h"

namespace kelo {

// Whom an event is about.
struct CvsUser {
    std::string_view name;
    std::string_view host;
};

// Users and hosts alike write "@" for no personal text.
constexpr bool is_personal_text(std::string_view text)
{
    return !text.empty() && text != "@";
}

// A join (`from` is `no_channel`), a leave (`to` is, and `text` is the reason), a move, or with equal channels a new
// personal text.
void send_user(const cvs_conn* origin, CvsUser who, int from, int to, std::string_view text, UnixTime time);

// A new personal text; an empty one is removed.
void send_personal(const cvs_conn* origin, CvsUser who, int channel, std::string_view text, UnixTime time);

// Sets the away text of every record of that user and announces it. With an empty one he is back.
void send_away(const cvs_conn* origin, CvsUser who, UnixTime time, std::string_view text);

// The AWAY line in the form that `host` understands.
std::string away_line(const cvs_conn& host, CvsUser who, UnixTime time, std::string_view text);

// Sets or removes a channel's topic and announces it, unless the present one is at least as new.
void send_topic(const cvs_conn* origin, CvsUser who, UnixTime time, int channel, std::string_view text);

// Announces that `who` is now an operator of the channel. Only hosts learn of a grant for `no_channel`.
void send_oper(const cvs_conn* origin, CvsUser who, std::string_view granter, int channel);

// The line that tells a host of such a grant.
std::string oper_line(std::string_view granter, int channel, std::string_view name);

// Makes every user of that name an operator of the channel, or with `no_channel` of all convers, and announces it.
void grant_operator(const cvs_conn* origin, std::string_view name, std::string_view granter, int channel);

// Applies mode letters such as "+mt-s" or "+o name name" to a channel and announces what they change.
void change_modes(const cvs_conn& origin, int channel, std::string_view modes);

} // namespace kelo
