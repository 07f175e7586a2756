// The mailbox's listings that span all boards.
#pragma once

#include <string_view>

namespace kelo {

// `check`: the public mail since the user's last check; with '*' all of it; with a text, that which has the text in its
// title or board.
void mbxcmd_check(std::string_view arguments);

// `dir`: the public boards, or with "u" the users' own, and how many mails each has.
void mbxcmd_dir(std::string_view arguments);

// `xstat`: the number and size of the mailbox's files by kind; with '*' each file.
void mbxcmd_xstat(std::string_view arguments);

// `user *`.
void list_user_files();

} // namespace kelo
