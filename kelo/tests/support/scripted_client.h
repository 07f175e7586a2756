// A client that plays a script to one of the node's server sessions over a connection of its own, as a TCP client
// would, and keeps what the session answers.
#pragma once

#include "runtime/bytes.h"
#include "session/user_table.h"

#include <string>

namespace kelo::test {

using ServerSession = void (*)(user_session& session);

// The connection hands the session the script as fast as it reads, and then ends. It must outlive `serve`.
struct ScriptedClient {
    static const l7_methods methods;

    ByteReader unread;
    std::string output;      // what the session has sent
    bool ended = false;      // the session has returned and its user is gone
    bool left_sysop = false; // its user was sysop when it returned

    explicit ScriptedClient(ByteView script) : unread(script) {}
    explicit ScriptedClient(std::string_view script) : ScriptedClient(bytes_of(script)) {}
    ScriptedClient(const ScriptedClient&) = delete;
    ScriptedClient& operator=(const ScriptedClient&) = delete;

    // Gives the calling process a user on this connection and runs `session` in it, then reads the connection to its
    // end and frees the user.
    void serve(ServerSession session);
};

// Runs `session` in a process of its own, with the test clock moving, until it has ended, and returns what it sent,
// each line ending in LF, whether it was sent with CR, CR LF or LF. The sessions' tables must have been started
// (`start_sessions`). A session that does not end within an hour fails the test, and the node's processes are ended.
std::string converse(ServerSession session, std::string_view script);

} // namespace kelo::test
