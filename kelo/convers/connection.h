// Everybody whom the convers server knows: its own users, its neighbour hosts, and the users behind those.
#pragma once

#include "convers/charset.h"
#include "convers/name_list.h"
#include "os/clock.h"
#include "runtime/buffer.h"

#include <list>
#include <vector>

namespace kelo {

struct cvs_conn;
struct l7_handle;
struct user_session;

constexpr std::size_t cvs_max_text = 255; // of personal and away texts

constexpr unsigned cvs_min_width = 32;
constexpr unsigned cvs_max_width = 255;
constexpr unsigned cvs_default_width = 80;

// A node user's stay in convers. It belongs to the user's process, which does not leave before `ended` is set.
struct cvs_sess {
    user_session& user;
    cvs_conn* conn = nullptr; // from the login to the end
    bool ended = false;
};

enum class ChannelRight {
    none,
    granted,
    claimed, // by joining a channel that had no operator; the hosts are told at each switch to it
};

// A user's place on one channel.
struct cvs_chanref {
    int channel = 0;
    ChannelRight right = ChannelRight::none;
    UnixTime jointime = 0;
};

enum class ConnType {
    unknown, // a link whose HOST line has not come yet
    user,
    host,
    closed, // waits for `cvs_cleanup`
};

struct cvs_conn {
    ConnType type = ConnType::unknown;
    std::string name; // a host has the name of its permlink
    std::string host; // where a user is logged in
    UnixTime logintime = 0;

    // How it is reached: one of these is set, unless a call could not be made.
    cvs_sess* sess = nullptr;    // it came in through the node
    l7_handle* handle = nullptr; // the server called it
    cvs_conn* via = nullptr;     // a remote user's neighbour host

    bufqueue outq;
    bool overflowed = false; // gets no more output and is closed after the current line
    std::string partial;     // an unfinished input line
    bool skipping = false;   // passes over the rest of an over-long line
    std::uint32_t rxbytes = 0;
    std::uint32_t txbytes = 0;

    // Of a host.
    std::string revision;
    bool awayext = false; // wants a hop count in AWAY lines

    // Of a user. A remote one has a record for each channel.
    int channel = 0;                 // the one he talks to
    std::vector<cvs_chanref> joined; // newest first
    int invited = 0;
    bool sysop = false; // an operator of all convers, which gives no rights on the node
    UnixTime lastact = 0;
    std::string personal;
    std::string away;
    UnixTime awaytime = 0;

    // A local user's choices. A character that is 0 is not sent.
    std::string query; // the partner of a private conversation
    NameList notify;
    NameList filter;
    bool verbose = false;
    char lead1 = 0; // these two go before every delivered text
    char lead2 = 0;
    char prompt = 0;
    char qprompt = 0; // the prompt of a private conversation
    Charset cs_in = Charset::iso;
    Charset cs_out = Charset::iso;
    unsigned width = cvs_default_width;

    bool is_host() const { return type == ConnType::host; }
    bool is_user() const { return type == ConnType::user; }
    bool is_local_user() const { return is_user() && !via; }
    bool is_user(std::string_view called) const { return is_user() && name == called; }
    bool is_user(std::string_view called, std::string_view at) const { return is_user(called) && host == at; }

    // Null when he has not joined that channel.
    cvs_chanref* place_on(int number);
    const cvs_chanref* place_on(int number) const;

    bool is_on(int number) const { return is_user() && place_on(number); }
    bool is_chanop(int number) const;

    // Whether he has an operator's rights there, for whichever reason.
    bool rules(int number) const { return sysop || is_chanop(number); }
};

// Newest first. Only `cvs_cleanup` removes records, so a reference holds for as long as a line is processed.
inline std::list<cvs_conn> cvs_conns;

// Adds a record of unknown type on this host.
cvs_conn& cvs_conn_new(std::string_view name);

// The newest user of that name, wherever he is; null when there is none.
cvs_conn* cvs_find_user(std::string_view name);

} // namespace kelo
