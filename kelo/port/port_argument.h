// The arguments with which the operator's commands name a logical port.
#pragma once

#include "runtime/callsign.h"

#include <optional>
#include <string_view>

namespace kelo {

// `number` when it names a logical port; else nothing, after telling the current user "Invalid port: %d".
std::optional<int> checked_port(int number);

// Reads the argument "port:call" (see `parse_portcall`) of a command that names a station on a logical port, and moves
// `cursor` to the next word. Nothing, after telling the current user what is wrong, when the port or the call is
// missing or the number names no logical port.
std::optional<int> parse_port_station(ax25_addr& call, std::string_view& cursor);

} // namespace kelo
