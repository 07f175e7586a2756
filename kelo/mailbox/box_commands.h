// The mailbox's prompt and command table.
#pragma once

#include "session/hooks.h"

namespace kelo {

// Prints the current board and the two calls; nothing without a user.
void mbx_prompt();

// Runs the commands of a line for the current user. False when one of them is unknown.
bool mbx_interpret(std::string_view line);

// The mailbox as the session layer needs it.
MailboxHooks mailbox_services();

// `msg <call> <text>`, in the mailbox and at the node's prompt.
void mbxcmd_msg(std::string_view arguments);

} // namespace kelo
