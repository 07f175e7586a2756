// Brings the NetROM router up.
#pragma once

#include <cstddef>

namespace kelo {

// Makes a table for `capacity` nodes with the node's own entry, reads the broadcast list and starts the router's
// processes. Layer 2 must be up.
void nr_init(std::size_t capacity);

} // namespace kelo
