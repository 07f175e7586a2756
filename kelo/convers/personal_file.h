// convers.prs, which keeps a user's personal text, screen width and character sets for his next visit.
#pragma once

#include "convers/connection.h"

namespace kelo {

// Stores the user's present data; of the text there is room for 117 characters. False when they could not be written.
bool prs_store(const cvs_conn& user);

// Gives the user his stored data, if there are any.
void prs_load(cvs_conn& user);

} // namespace kelo
