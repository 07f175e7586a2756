// Takes mail for the mailbox's users and boards on TCP port 25. Nothing is relayed.
#pragma once

#include "command/external.h"

namespace kelo {

struct user_session;

// `smtpd`: serves until it is stopped.
int32_t smtpd(Arguments argv);

// One conversation.
void smtpd_session(user_session& session);

} // namespace kelo
