// Starting the package's setup program.
#pragma once

#include "sfx/extractor.h"

namespace wrapzo {

// Starts it from the destination and waits for its end.
Outcome launch_setup(const Extractor& extractor);

} // namespace wrapzo
