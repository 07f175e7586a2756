// The system's monitor functions, which old systems lack.
#pragma once

#include "wrapzo/api.h"

namespace wrapzo {

// Takes the monitor functions from this module. Without them the screen is the only monitor.
void find_monitor_functions(HMODULE module);

// A monitor's rectangle or work area; the screen's clipping box when nothing is known about the monitor.
RECT monitor_area(HMONITOR monitor, bool work_area);

} // namespace wrapzo
