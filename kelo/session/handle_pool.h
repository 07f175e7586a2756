// The pool of connection handles, the count of bound connections, and the process GC, which drains the connections that
// nobody reads any more.
#pragma once

#include "session/connection.h"

namespace kelo {

// Makes `size` free handles, none of them in use. What held a handle of the former pool must be gone.
void l7_pool_reset(unsigned size);

// Starts GC, once after each reset.
void l7_start();

// The number of connections in use and the number that may still be made. A terminal channel's connection counts too,
// though its handle is not from the pool.
unsigned l7_used();
unsigned l7_avail();

// Gives up a connection that has not ended yet: it is disconnected, and GC reads it to its end.
void l7_close(CheckedHandle handle);

// The first handle of the pool, other than `except`, whose connection wakes `process`; null when there is none.
l7_handle* l7_findowner(const pcb* process, const l7_handle* except);

// The rest is for the code that sets up and ends connections.

// The next free handle of the pool, or null. It stays free until it is claimed.
l7_handle* l7_alloc();

// Counts a free handle as in use and keeps others off it while a layer, which may wait, sets up its connection.
void l7_claim(l7_handle& handle);

// Moves a connection to the free handle `to`, leaving `from` free.
void l7_transfer(l7_handle& from, l7_handle& to);

// Makes a claimed or bound handle free again.
void l7_release(l7_handle& handle);

} // namespace kelo
