// The convers commands that show the network of hosts, and those with which the sysop changes its links.
#pragma once

#include "convers/command_table.h"

namespace kelo {

// The lines of the links table, without their ends. `with_paths` adds how each neighbour is called.
std::vector<std::string> links_table(bool with_paths);

// links [@host]: the table of this host or another. links [-] call [port] [digipeater ...]: sets or deletes a link.
Ending cvs_cmd_links(cvs_conn& viewer, CvsScanner arguments);

// destinations [# | host]: the hosts that can be reached, all that are known, or the way to one.
Ending cvs_cmd_destinations(cvs_conn& viewer, CvsScanner arguments);

// cstat [#]: links and destinations, before the login.
Ending cvs_cmd_cstat(cvs_conn& viewer, CvsScanner arguments);

// restart: unlocks the links that have caused a loop.
Ending cvs_cmd_restart(cvs_conn& user, CvsScanner arguments);

} // namespace kelo
