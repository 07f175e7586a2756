// Tracing a route. A query travels towards its target, each node adding the next one to its list of calls, and comes
// back to the user who asked as an answer.
#pragma once

#include "runtime/callsign.h"

#include <string_view>

namespace kelo {

// Starts a query for the current user. With `with_times`, every node on the way answers with the time of its next hop.
void fl_askroute(const ax25_addr& target, bool with_times);

// These take a whole record that a partner has sent.
void fl_routequery(std::string_view text);
void fl_routeanswer(std::string_view text);

} // namespace kelo
