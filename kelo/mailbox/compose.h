// Writing mail in the mailbox.
#pragma once

#include <string_view>

namespace kelo {

// `send <call or board> [title]`: takes a text or a "#BIN#" upload from the current user and stores it.
void mbx_store(std::string_view arguments);

// `reply`: a mail to the sender of the one that was read last.
void mbx_reply(std::string_view arguments);

} // namespace kelo
