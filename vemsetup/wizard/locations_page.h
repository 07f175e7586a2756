// The page on which the user chooses the folders, and which checks that the installation can begin.
#pragma once

#include "wizard/page.h"

namespace vemsetup {

// Its buttons are back, exit and, once the system and the disk space allow it, forward.
int ShowLocationsPage(Slide direction, const std::string& text);

// The warnings over the page about a system that the product cannot be installed on.
void warn_incompatible_windows();
void warn_not_administrator();

} // namespace vemsetup
