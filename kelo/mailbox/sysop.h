// Becoming sysop, and the settings of the mailbox that the sysop changes. All of these work without a user.
#pragma once

#include <string_view>

namespace kelo {

// Asks the current user for five characters of the password. They may stand anywhere in the answer, so that padding
// hides them from listeners. Without a usable password nobody is asked and nobody passes.
bool mbx_sysop_challenge();

// `xsys`, `sysop` and `pw`.
void mbxcmd_xsys(std::string_view arguments);

// `xpw [password]` and `passwd`. The password is never shown.
void mbxcmd_xpw(std::string_view arguments);

// `xslv [level]` and `xtp [paclen]`. Everybody may see the values.
void mbxcmd_xslv(std::string_view arguments);
void mbxcmd_xtp(std::string_view arguments);

// `xconn [+|- call...]`: replaces or shows the list of who may make outgoing connections.
void mbxcmd_xconn(std::string_view arguments);

} // namespace kelo
