// The FlexNet router's processes: FlexLink answers the partners' records, and FlexRTT visits the link table.
#pragma once

#include "runtime/buffer.h"

namespace kelo {

// Loads the link table, makes room for `destinations` and starts the processes.
void fdest_init(std::size_t destinations);

// Takes over a received FlexNet frame. Never switches processes.
void fl_input(buffer* frame);

} // namespace kelo
