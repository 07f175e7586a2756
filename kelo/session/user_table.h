// The table of connected users, whatever their connection and their service. Nothing here switches processes.
#pragma once

#include "runtime/user.h"
#include "session/connection.h"
#include "session/notice.h"
#include "session/user_file.h"

namespace kelo {

// It lives from `user_new` to `user_free`, and but for `notice` only its own process changes it.
struct user_session : User {
    l7_handle* handle = &l7_null_handle; // the null handle once the connection has ended
    pcb* proc = nullptr;
    unsigned slot = 0;

    OwnedBuffer outbuf; // the frame being filled
    OwnedBuffer inbuf;  // the frame being read; never one that is used up
    std::size_t inpos = 0;
    std::uint32_t rxbytes = 0;
    std::uint32_t txbytes = 0;

    // When set, every wait of the session, for input or for room to send, ends at this millisecond; input ends as at
    // the inactivity limit, whichever comes first.
    std::optional<std::uint32_t> login_deadline;

    // When set, each time the peer has taken output that the session had to wait to send, `login_deadline` moves this
    // far ahead: a reader that takes its output however slowly is served, one that takes none is let go.
    std::optional<std::uint32_t> output_patience_ms;

    std::optional<user_notice> notice;
    NoticePolicy notices = NoticePolicy::show;

    // The sysop login turns this session down, whatever the security level. Nor may it connect anywhere, since a
    // connection that leads back to the node would get a session without the bar.
    bool sysop_barred = false;

    // The session is over: what it still sends is its goodbye.
    bool leaving = false;

    // While set, tells what is sent in place of a character of the output; an empty text leaves it as it is.
    std::string_view (*escape)(char c) = nullptr;

    mbx_usr usr;
    std::string board;          // the current mailbox board
    std::uint32_t lastread = 0; // the message read last; 0 for none

    bool connected() const { return handle != &l7_null_handle; }
};

// Creates the empty table of `max_users` slots. The sessions of a former table are given up: their processes must be
// gone.
void users_init(unsigned max_users);

// The time of `users_init`, in seconds since 1970.
std::uint32_t users_start_time();

unsigned user_limit();
unsigned user_count();

// The number of users with this call, whatever their SSID.
unsigned user_count_call(const ax25_addr& call);

// Null for a free slot and for one beyond the table. Another process's user may be gone after any output or wait.
user_session* user_in_slot(unsigned slot);

// Makes the running process the server of a new user. Null, with the reason logged, when the table is full.
user_session* user_new(l7_handle* handle);

// Gives the user, and its process, the name of `call`.
void user_set_call(user_session& session, const ax25_addr& call);

// Removes the user with whatever input and output is pending. Returns the number of users left.
unsigned user_free(user_session& session);

// The running process's user, or null.
user_session* proc_session();

// The current user's slot; 0 without a user.
unsigned user_slot();

// The current user's connection; the null handle without a user.
l7_handle* l7_current();

} // namespace kelo
