// The sysop's commands on the node's files, in the mailbox and at the node's prompt. They take any path, and work
// without a user.
#pragma once

#include <string_view>

namespace kelo {

// `xdir [pattern]` and `dir`.
void mbxcmd_xdir(std::string_view arguments);

// `xedit <file>` and `edit`: replaces the file, named in upper case, once the whole text has come.
void mbxcmd_xedit(std::string_view arguments);

// `xread <file>` and `read`.
void mbxcmd_xread(std::string_view arguments);

// `xeras <file>` and `rm`.
void mbxcmd_xeras(std::string_view arguments);

// `xren <old> <new>` and `rename`.
void mbxcmd_xren(std::string_view arguments);

// `xrun <program> [argument...]` and `run`: ends the node if the program exists.
void mbxcmd_xrun(std::string_view arguments);

} // namespace kelo
