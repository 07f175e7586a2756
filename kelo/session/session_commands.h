// The node commands that act on the user's own session. Without a session they do nothing.
#pragma once

#include <string_view>

namespace kelo {

// `quit` and `exit`, at the node's prompt and in the mailbox.
void cmd_quit(std::string_view arguments);

// `null`, for tests: swallows the input that is waiting and ends the session.
void cmd_null(std::string_view arguments);

} // namespace kelo
