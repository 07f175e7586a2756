// The way out for frames that belong to no link's send ring. Each is kept until its driver has finished with it.
#pragma once

#include "port/port.h"

namespace kelo {

// Empties the ring and starts the sweep that frees its frames.
void l2_transmit_ring_init();

// Forgets the ring's frames and stops the sweep, as before `l2_transmit_ring_init`. The frames go with the pool.
void l2_transmit_ring_reset();

// Takes over a frame and sends the first `length` bytes of its data on its port.
void l2_digipeat(buffer* frame);

// Not 0 while the port's driver holds the frame that starts at `frame`.
PendingToken held_by_driver(int port, const uint8_t* frame);

// Takes the frame back from the driver. False when the driver did not hold it.
bool withdraw_from_driver(int port, const uint8_t* frame);

} // namespace kelo
