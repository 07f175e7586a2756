// The question whether a newer file on the disk may be replaced.
#pragma once

#include "install/installation.h"

namespace vemsetup {

// True to replace the file. "Replace all" and "Keep all" answer for the rest of the run.
bool NewerFileDlg(HWND owner, const std::string& path, FileVersion existing, FileVersion entry);

} // namespace vemsetup
