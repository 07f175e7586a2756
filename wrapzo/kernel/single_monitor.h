// Stand-ins for the system's monitor functions, for which the screen is the only monitor.
#pragma once

#include "wrapzo/api.h"

namespace wrapzo {

BOOL WINAPI single_monitor_info(HMONITOR monitor, MONITORINFO* info);
HMONITOR WINAPI single_monitor_from_point(POINT point, DWORD flags);
HMONITOR WINAPI single_monitor_from_rect(const RECT* rect, DWORD flags);
HMONITOR WINAPI single_monitor_from_window(HWND window, DWORD flags);
BOOL WINAPI enumerate_single_monitor(HDC dc, const RECT* clip, MONITORENUMPROC callback, LPARAM data);

} // namespace wrapzo
