// Onward connections: joins a user's connection to a second one until either ends.
#pragma once

#include "session/user_table.h"

namespace kelo {

// Relays between the current process's user and `target`, which that process owns, and tells the user how the target
// answers. On return the target has ended or been closed, and must not be touched again.
void connect_relay(user_session& session, l7_handle* target);

// `connect <call|alias|port:call> [[v] digipeater...]`.
void connect_cmd(std::string_view arguments);

// `c!`: as `connect`, but the user does not come back to the node.
void cmd_connect_and_quit(std::string_view arguments);

// The service "flx": calls the station that the user has called through the node, and accepts him once it answers.
void connect_via(user_session& session);

} // namespace kelo
