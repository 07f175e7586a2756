// FlexNet routes for plain AX.25: a path is led to its next hop by putting a partner into it as a digipeater.
#pragma once

#include "ax25/link.h"

#include <optional>

namespace kelo {

// Sets the port of a new link and extends its path. Returns the route's time in milliseconds, or 0 without a route.
std::uint32_t fl_route(l2link& link);

// Extends the path of a frame that the node has just marked as repeated. Returns the port; nothing without a route.
std::optional<int> fl_digiport(ax25_path& path);

} // namespace kelo
