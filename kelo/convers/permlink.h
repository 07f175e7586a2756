// The neighbours that the convers server keeps a link to, and when it calls and pings them.
#pragma once

#include "convers/connection.h"
#include "runtime/callsign.h"

#include <array>
#include <optional>

namespace kelo {

constexpr std::size_t cvs_max_links = 16;

// In place of a port number.
constexpr std::uint8_t port_by_routing = 255;
constexpr std::uint8_t port_passive = 254; // never called: it has to call us

// What a neighbour reports that does not measure round trips.
constexpr std::int32_t rtt_not_measured = -1;

// How a neighbour is called.
struct LinkPath {
    std::uint8_t port = port_by_routing;
    ax25_addr call{};
    std::vector<ax25_addr> via{}; // at most `ax25_max_digis`
};

// Every host connection is the `conn` of one of these. Times are in seconds.
struct cvs_permlink {
    std::string name;     // the neighbour's call in lower case, without SSID
    std::string hostname; // what it calls itself
    LinkPath path;
    cvs_conn* conn = nullptr; // may be still unknown or closed already: see `host`

    UnixTime since = 0; // the last change of state
    int tries = 0;
    std::uint32_t retry = 0;
    UnixTime nexttry = 0;
    bool locked = false; // it has caused a loop
    int loops = 0;

    UnixTime pingsent = 0;
    UnixTime nextping = 0;
    std::int32_t theirrtt = 0;
    std::int32_t ourrtt = 0;

    // The connection while the link is up, else null.
    cvs_conn* host() const { return conn && conn->is_host() ? conn : nullptr; }

    std::int32_t mean_rtt() const { return (theirrtt + ourrtt) / 2; }
};

inline std::array<std::optional<cvs_permlink>, cvs_max_links> cvs_links;

// The occupied slots in their order.
std::vector<cvs_permlink*> permlinks();

// These give null when there is none.
cvs_permlink* permlink_find(std::string_view name);
cvs_permlink* permlink_of(const cvs_conn& conn);

// Enters a neighbour, which is called soon, or changes its path. False when the table is full.
bool permlink_add(std::string_view name, const LinkPath& path);

// Takes a neighbour out of the table. Its connection must have been closed.
void permlink_remove(cvs_permlink& link);

// The neighbour has called, and has a minute to identify itself on `conn`.
void permlink_called(cvs_permlink& link, cvs_conn& conn);

// The link has come up or gone down. Either way, what was known through it is withdrawn.
void permlink_up(cvs_permlink& link);
void permlink_down(cvs_permlink& link);

// Lifts the lock that a loop has caused.
void permlink_unlock(cvs_permlink& link);

// Takes the answer to a PING, which carries the neighbour's own measurement.
void permlink_pong(cvs_permlink& link, std::int32_t reported);

// Pings and calls the neighbours whose time has come.
void permlink_timer();

} // namespace kelo
