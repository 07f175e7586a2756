// The folder that the package is unpacked into.
#pragma once

#include "sfx/extractor.h"

namespace wrapzo {

// Whether each entry of the package fits in a path below the destination, once that is made a full path.
bool fits_in_a_path(const Extractor& extractor);

// Creates the destination's missing levels. Returns the string that says why it could not, or 0.
UINT create_destination(Extractor& extractor);

// Removes the levels that this run has created, as far as they are empty.
void remove_created_folders(Extractor& extractor);

} // namespace wrapzo
