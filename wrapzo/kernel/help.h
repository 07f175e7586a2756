// The programs that show help.
#pragma once

#include "wrapzo/help.h"

namespace wrapzo {

struct HelpViewers {
    BOOL(WINAPI* win_help)(HWND window, LPCSTR file, UINT command, ULONG_PTR data);
    HWND(WINAPI* html_help)(HWND window, LPCSTR file, UINT command, DWORD_PTR data);
};

// The system's, unless a test has replaced them.
extern HelpViewers help_viewers;

} // namespace wrapzo
