// The command line as the user meets it: response files from the disk, the help box and the complaints.
#pragma once

#include "sfx/extractor.h"
#include "sfx/portable/command_line.h"

namespace wrapzo {

// Fills `options` from what follows the program's name. Asking for help cancels the run.
Outcome read_arguments(const Extractor& extractor, const char* arguments, ExtractorOptions& options);

} // namespace wrapzo
