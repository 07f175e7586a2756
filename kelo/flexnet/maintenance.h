// Keeping the entries of the link table alive: connecting and measuring partners, and offering locals to the routers.
// All of these may switch processes, and must be called with no link locked.
#pragma once

#include "flexnet/link_table.h"

namespace kelo {

// A connection has come up or been reset. Returns the entry whose connection it is; null when it is not FlexNet's.
fl_link* fl_linkup(l2link& connection);

// A connection has ended, and with it all routes over it.
void fl_linkdown(l2link& connection);

// Starts the exchange anew, so that the partner gets all destinations again.
void fl_restart(fl_link& partner);

// Does whatever is due for an entry in use.
void fl_maintain(fl_link& entry);

// Takes an entry out of the table, and out of both routers.
void fl_remove(fl_link& entry);

} // namespace kelo
