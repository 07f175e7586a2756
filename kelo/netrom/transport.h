// The process L4, which takes every packet that is addressed to this node.
#pragma once

#include "runtime/buffer.h"

namespace kelo {

// Makes `circuits` free circuits and starts L4.
void l4_init(size_t circuits);

// Queues a packet that has a whole header.
void l4_input(OwnedBuffer packet);

} // namespace kelo
