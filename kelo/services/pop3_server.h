// Lets mail clients fetch and delete a mailbox user's messages on TCP port 110. The passwords are those of telnet.
#pragma once

#include "command/external.h"

namespace kelo {

struct user_session;

// `pop3d`: serves until it is stopped.
int32_t pop3d(Arguments argv);

// One conversation. Messages are deleted only if it ends with QUIT.
void pop3d_session(user_session& session);

} // namespace kelo
