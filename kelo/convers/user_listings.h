// The convers commands that show who is where.
#pragma once

#include "convers/command_table.h"

namespace kelo {

// list: the channels with their modes, topics and users.
Ending cvs_cmd_list(cvs_conn& viewer, CvsScanner arguments);

// who [* | a | l | n] [channel], who @host, who u names: a line for each user. Without an option it is `list`.
Ending cvs_cmd_who(cvs_conn& viewer, CvsScanner arguments);

} // namespace kelo
