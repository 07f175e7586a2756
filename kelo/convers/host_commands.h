// The lines that convers hosts exchange. One that lacks a name, or names a channel that cannot exist, is ignored.
#pragma once

#include "convers/connection.h"

namespace kelo {

// Acts on a line that begins with the host prefix. It counts for nothing from a user, and before the login only HOST
// does. A keyword that this server does not know is passed on to the other hosts.
void run_host_line(cvs_conn& conn, std::string_view line);

} // namespace kelo
