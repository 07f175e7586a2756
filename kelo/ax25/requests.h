// What the owner of a link asks of layer 2. A request only queues; the HDLC process sends the frames.
#pragma once

#include "ax25/link.h"

#include <span>
#include <string_view>

namespace kelo {

// Connects a disconnected, unlocked link from its local call. The words are "[port:]call [v] digipeater...". Without
// the prefix, which is not read, the port on which the first hop was heard goes before `port`; a port that does not
// exist means the default port. For the unproto link this only sets path and port.
// False when the port has no baud rate or the link cannot be entered.
bool l2_connect(int port, l2link& link, std::span<const std::string_view> words);

// Appends the words "[v] digipeater..." to a path, as far as it has room.
void add_digipeaters(ax25_path& path, std::span<const std::string_view> words);

// Queues outgoing information on an unlocked link, or frees it when the link is down or going down. False when the
// send ring is full: the buffer then stays the caller's.
bool l2_send(l2link& link, buffer* frame);

// As l2_send, for a buffer whose protocol identifier and information stand at the default data offset.
bool l2_sendf(l2link& link, buffer* frame);

// Queues a datagram, in segments if it is longer than one frame. False when the send ring has no room for it: the chain
// then stays the caller's.
bool l2_sendip(l2link& link, buffer* chain);

// The next information frame or indication, or null. Takes no lock.
buffer* l2_recv(l2link& link);

// Disconnects once everything queued is acknowledged, or once the remote station turns out to stay busy (see
// `l2_remote_busy_noted`) or to take nothing more (see `txok`); a second call does not wait for that. Takes no lock.
// Returns the number of requests so far, and 1 for a disconnected link.
int l2_disconnect(l2link& link);

} // namespace kelo
