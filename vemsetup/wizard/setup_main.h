// The engine's entry: start-up, the wizard, and what is to follow it.
#pragma once

#include "wizard/wizard.h"

namespace vemsetup {

// Runs a whole setup with a product's step handler, and answers the exit code.
int SetupWinMain(HINSTANCE instance, StepHandler handler);

// Has Windows restart the computer.
void restart_computer();

// Restarts the computer or starts the program, as the request says.
void carry_out(const ExitRequest& request, void (*restart)() = restart_computer);

} // namespace vemsetup
