// The initial sequence numbers with which a listener answers SYNs. Each one carries what the connection needs from
// the SYN, under a keyed hash, so that a connection takes a record only when the peer's acknowledgement shows that
// the peer got our SYN: forged SYNs then fill nothing.
#pragma once

#include "ip/tcp/tcp_socket.h"

#include <optional>

namespace kelo {

// Our initial sequence number for a SYN whose own is `peer_iss`, telling the segment size `mss` (at most
// `tcp_max_segment`).
uint32_t syn_cookie(const Endpoint& local, const Endpoint& remote, uint32_t peer_iss, uint32_t mss);

struct CookieContents {
    uint32_t mss;
    uint32_t sent_ms; // an `msclock` time at most a second before the SYN ACK went
};

// What `cookie` tells, when it is one that we made for these ends and that SYN within the last minute; otherwise
// nothing.
std::optional<CookieContents> syn_cookie_open(const Endpoint& local, const Endpoint& remote, uint32_t peer_iss,
                                              uint32_t cookie);

// A number for the peer's address under the cookies' key, so that a stranger cannot choose addresses that give the
// same one.
uint32_t syn_cookie_spread(ip_addr remote);

// Draws a new key, which makes every cookie given out before worthless.
void syn_cookie_reset();

} // namespace kelo
