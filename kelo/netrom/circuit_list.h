// The commands that show and end layer 4's circuits.
#pragma once

#include "session/hooks.h"

namespace kelo {

// The circuits' lines of the `user` command. The filter's call is compared with the local one.
void l4_userlines(const ConnectionFilter& filter);

// `saps 4 [+] [call] [+]`: the circuits in use, or those of one call; '+' adds the details.
void l4_circuitlist(std::string_view arguments);

// `disc 4 <circuit number>`.
void l4sap_disc(std::string_view arguments);

} // namespace kelo
