// CVSHOST.CFG, which keeps the convers neighbours across restarts: sixteen entries of 74 bytes, the used ones first.
#pragma once

namespace kelo {

// Enters the file's neighbours as permlinks. Without a file there are none.
void hostcfg_load();

// Writes the permlinks. If that fails they last until the server stops, and the result is false.
bool hostcfg_store();

} // namespace kelo
