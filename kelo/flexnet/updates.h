// Routing updates: "3", then for each destination its call, lowest and highest SSID, time and a blank, then perhaps a
// mark that asks for the token or hands it over, then CR. Only the partner that has the token sends updates.
#pragma once

#include "flexnet/link_table.h"

namespace kelo {

enum class TokenMark : char { none = '\r', request = '+', release = '-' };

// Enters the destinations of an update, given without its type, and returns the mark at its end.
TokenMark fl_takedests(const fl_link& partner, std::string_view text);

// Announces what has changed to a partner whose link is idle, a few frames at most, or asks for the token to do so.
// May switch processes.
void fl_senddests(fl_link& partner);

// Sends what is pending and then gives the token to the partner, who has asked for it.
void fl_releasetoken(fl_link& partner);

} // namespace kelo
