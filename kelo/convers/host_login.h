// How a link between convers hosts comes up. The caller enters convers like any user and sends its HOST line, the other
// answers with its own, and each tells the other all it knows. A neighbour is trusted by its callsign alone.
#pragma once

#include "convers/permlink.h"
#include "convers/scanner.h"

namespace kelo {

// The line with which this server introduces itself.
std::string own_host_line();

// Gives the link to a node user who has the neighbour's call. `conn` stays unknown until its HOST line.
void accept_neighbour(cvs_permlink& link, cvs_conn& conn);

// HOST <name> <revision> <features>, from the link's connection.
void host_login(cvs_permlink& link, CvsScanner fields);

} // namespace kelo
