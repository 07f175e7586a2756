// Turns what a convers connection sends into lines, and those into commands and messages.
#pragma once

#include "convers/connection.h"

namespace kelo {

// The line that closes a connection with "link failure".
constexpr std::string_view cvs_failure_line = "/fail";

// Processes the lines that `text` completes and keeps the rest for the next call. An over-long line of a user goes on
// as a new one; of a link's the rest is dropped.
void cvs_receive(cvs_conn& conn, std::string_view text);

} // namespace kelo
