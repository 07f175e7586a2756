// The process L4, which takes every packet that is addressed to this node.
#pragma once

#include "runtime/buffer.h"

namespace kelo {

// Makes `circuits` free circuits.
void l4_reset(size_t circuits);

// Starts L4, once after each reset.
void l4_start();

// Queues a packet that has a whole header.
void l4_input(OwnedBuffer packet);

} // namespace kelo
