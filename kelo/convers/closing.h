// The end of convers connections. Closing is announced at once; the record stays until the next cleanup.
#pragma once

#include "convers/connection.h"

namespace kelo {

// Closes a local user, or a link together with all users behind it. They leave their channels with `reason`.
void cvs_close(cvs_conn& conn, std::string_view reason);

// Closes the links and local users called `name`, but for `spared`.
void cvs_close_named(std::string_view name, std::string_view reason, const cvs_conn* spared = nullptr);

// Closes the connections whose output has overflowed. Call it between lines.
void cvs_close_overflowed();

// Frees the closed records, and those of links that have not identified themselves in time.
void cvs_cleanup();

// Frees everything without a word to anybody.
void cvs_free_all();

// Sends a node user back to where he came from.
void cvs_end_session(cvs_sess& sess);

} // namespace kelo
