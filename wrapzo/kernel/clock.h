// The kernel's clock.
#pragma once

namespace wrapzo {

// Chooses the best clock that the system has, and takes the reading from which BvGetMillisec counts.
void start_clock();

} // namespace wrapzo
