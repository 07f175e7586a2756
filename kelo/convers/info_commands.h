// The convers commands that tell about the server itself.
#pragma once

#include "convers/command_table.h"

namespace kelo {

// help [command]: a section of conversd.xhf. Each begins with a line "@@KEY"; the general help stands before the first.
Ending cvs_cmd_help(cvs_conn& user, CvsScanner arguments);

// uptime
Ending cvs_cmd_uptime(cvs_conn& user, CvsScanner arguments);

// version [anything]
Ending cvs_cmd_version(cvs_conn& user, CvsScanner arguments);

// xlist: the server's tables. For the sysop only, as they hide nothing.
Ending cvs_cmd_xlist(cvs_conn& user, CvsScanner arguments);

} // namespace kelo
