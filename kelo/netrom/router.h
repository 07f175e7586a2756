// Brings the NetROM router up.
#pragma once

#include <cstddef>

namespace kelo {

// Makes a table for `capacity` nodes with the node's own entry and reads the broadcast list. The broadcasts and the
// own entry begin anew, as on a node that has never run. Layer 2 must be up.
void nr_reset(std::size_t capacity);

// Starts the router's processes, once after each reset.
void nr_start();

} // namespace kelo
