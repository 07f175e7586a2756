// The files in and below the node's working directory, on TCP port 21, for the users of ftpuser.net.
#pragma once

#include "command/external.h"

namespace kelo {

struct user_session;

// `ftpd`: serves until it is stopped.
int32_t ftpd(Arguments argv);

// One control connection.
void ftpd_session(user_session& session);

} // namespace kelo
