// A session's frames: output is packed into frames of the box paclen, and input is awaited up to the inactivity limit.
// Only the session's own process calls these. Text goes through "runtime/user.h".
#pragma once

#include "session/user_table.h"

namespace kelo {

// What `user_printf` and `user_getc` do for a `user_session`.
extern const UserIo session_io;

// Waits for the next frame or indication, or gives `Indication::timeout`, also when the node is being reset. With a
// session, a pending notice is shown and gives a frame that holds one CR.
OwnedBuffer user_recv(l7_handle* handle, user_session* session);

// Waits for the connected indication and names the user and the process after the peer. False when the connection ends
// or times out first.
bool user_waitconn(user_session& session);

// Sends the output collected so far, waiting until the connection takes more.
void user_sendbuf(user_session& session);

// Sends the output collected so far and waits until the peer has taken all of it, or the session's deadline lets the
// connection go, as a wait for room to send does.
void user_await_taken(user_session& session);

// Flushes the output and waits for an information frame. Null when the connection has ended or timed out.
OwnedBuffer user_getframe(user_session& session);

// The current user's input up to and with the next CR, but at most 256 bytes and no further than the end of a frame.
// Notices stay pending meanwhile. Nothing at the end of the input.
std::optional<std::string> user_getline_buf();

// Drops the input that the current user has sent so far, without waiting for more.
void user_discard_input();

// The port of the session's connection and its receive rate: "P1   9600".
std::string user_portinfo(const user_session& session);

// The process TIMER: wakes one slot's user every second, so that idle sessions notice their time-out.
void user_timer();

} // namespace kelo
