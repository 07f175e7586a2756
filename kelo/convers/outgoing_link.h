// The links that the convers server sets up itself. Those that a neighbour sets up are node sessions.
#pragma once

#include "convers/permlink.h"

namespace kelo {

// Calls a neighbour that has no connection, unless the link is passive.
void cvs_connect(cvs_permlink& link);

// Takes one frame or indication from each of these links. While more may be waiting, the server stays awake.
void outgoing_links_receive();

// Hands each link as much of its output as it takes; the rest stays queued.
void outgoing_links_send();

} // namespace kelo
