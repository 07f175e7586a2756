// The page that shows the install worker's progress and lets the user abort it.
#pragma once

#include "wizard/page.h"

namespace vemsetup {

// Starts the installation once the page is active. Forward is offered after success; a failure or an abort arrives as
// the exit button.
int ShowProgressPage(Slide direction, const std::string& text);

// Moves one of the bars. Any thread may call it.
void SetProgress(ProgressBar bar, std::uint64_t position, std::uint64_t total);

// Asks whether to abort the installation, and if so tells the worker.
void offer_abort();

// Turns the page from Abort to Next.
void show_installed();

} // namespace vemsetup
