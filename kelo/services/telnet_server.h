// The node's prompt on TCP port 23, behind a login.
#pragma once

#include "command/external.h"

namespace kelo {

struct user_session;

// `telnetd`: serves until it is stopped.
int32_t telnetd(Arguments argv);

// Asks for the call and, where teluser.net wants one, the password; then the user has the rights of one on the radio.
void telnetd_session(user_session& session);

} // namespace kelo
