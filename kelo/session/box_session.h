// The service "box": login to the mailbox, its dialogue and the logout, and the news that a login announces.
#pragma once

#include <string_view>

namespace kelo {

struct user_session;

// Runs the mailbox for the user and leaves the quit flag set. A call that cannot name a file gets no login.
void box_session(user_session& session);

// Greets the user, loads the user file and lists the user's own mail.
void mbx_login(user_session& session);

// Saves the user file, removes the user's index if it is empty, and says goodbye.
void mbx_logout(user_session& session);

// Shows the news if they have changed since the user's last login, and otherwise only says that there are some.
void news_check(const user_session& session);

// The command `news`.
void news_show(std::string_view arguments = {});

// The node command `bbs`: a visit to the mailbox, after which the user is back at the node's prompt.
void cmd_bbs(std::string_view arguments);

} // namespace kelo
