// What the folder browser looks like on different shells.
#pragma once

#include "wrapzo/file_dialogs.h"

namespace wrapzo {

// The best BIF_ style flags that a shell of this BvGetDllVersion knows.
UINT browser_style(ULONGLONG shell_version);

} // namespace wrapzo
