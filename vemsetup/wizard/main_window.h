// The black window that covers the work area, and through whose messages the step handler is driven.
#pragma once

#include <optional>

#include <windows.h>

namespace vemsetup {

// Shows the window and runs the wizard to its end. Answers the exit code, or nothing when the window cannot be made.
std::optional<int> run_main_window(HINSTANCE instance);

} // namespace vemsetup
