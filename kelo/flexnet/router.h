// The FlexNet router's processes: FlexLink answers the partners' records, and FlexRTT visits the link table.
#pragma once

#include "runtime/buffer.h"

namespace kelo {

// Loads the link table and makes the destination table empty, with room for `destinations`.
void fdest_reset(std::size_t destinations);

// Starts FlexLink, FlexRTT and FGC, once after each reset.
void fdest_start();

// Takes over a received FlexNet frame. Never switches processes.
void fl_input(buffer* frame);

} // namespace kelo
