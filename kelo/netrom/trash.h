// The process Trash. It owns the layer-2 links of both routers and those that nobody else wants, throws their data away
// and tells the routers when they come and go.
#pragma once

#include "ax25/link.h"

namespace kelo {

void trash_start();

// Null until it is first started; each boot starts it again before any link is handed to it.
pcb* trash_process();

// Gives a link to Trash, unless it is disconnected. Takes no lock.
void nrlink_trash(l2link& connection);

} // namespace kelo
