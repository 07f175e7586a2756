// The argument "port:call" of the commands that name a station on a port.
#pragma once

#include "runtime/callsign.h"

namespace kelo {

// Reads a port number, an optional colon and a call, and moves `cursor` to the next word. Returns the number, which is
// not compared with the port count, or -1 after telling the current user what is missing.
int parse_portcall(ax25_addr& call, std::string_view& cursor);

} // namespace kelo
