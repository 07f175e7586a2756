// INP3 routing information, and the process INP, which visits each link in turn to probe it or announce routes on it.
#pragma once

#include "netrom/neighbour.h"

namespace kelo {

void inp_start();

// Takes the entries of an information field that begins with the routing signature, up to the first bad one.
void inp_rxrif(const nr_link& link, ByteView information);

// Sends the neighbour one frame of the news that are due, if there are any. True when it was full, so that more may
// be waiting.
bool inp_announce(nr_link& link);

} // namespace kelo
