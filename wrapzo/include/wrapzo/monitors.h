// Monitors, also on systems that know only one. `work_area` leaves out the task bar.
#pragma once

#include "wrapzo/api.h"

BV_BEGIN_DECLS

// Like the system's functions of these names.
BOOL WINAPI BvMonitor_GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);
HMONITOR WINAPI BvMonitor_MonitorFromPoint(int x, int y, DWORD flags);
HMONITOR WINAPI BvMonitor_MonitorFromRect(const RECT* rect, DWORD flags);
HMONITOR WINAPI BvMonitor_MonitorFromWindow(HWND window, DWORD flags);
BOOL WINAPI BvMonitor_EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC callback, LPARAM data);

// The rectangle of the monitor nearest to a window.
void WINAPI BvMonitor_GetMonitorRect(HWND window, RECT* rect, BOOL work_area);

// Centres a window in the work area of its monitor.
void WINAPI BvMonitor_CenterWindow(HWND window);

// Centre a rectangle or another window on the monitor of `window`.
void WINAPI BvMonitor_CenterRectToMonitor(HWND window, RECT* rect, BOOL work_area);
void WINAPI BvMonitor_CenterWindowToMonitor(HWND window, HWND moved, BOOL work_area);

// Move a rectangle or another window onto the monitor of `window`, or onto its own nearest one when that is null.
void WINAPI BvMonitor_ClipRectToMonitor(HWND window, RECT* rect, BOOL work_area);
void WINAPI BvMonitor_ClipWindowToMonitor(HWND window, HWND moved, BOOL work_area);

// Whether any of it is on the screen.
BOOL WINAPI BvMonitor_IsWindowOnScreen(HWND window);
BOOL WINAPI BvMonitor_IsRectOnScreen(const RECT* rect);
BOOL WINAPI BvMonitor_IsPointOnScreen(const POINT* point);

// Moves a window that is off the screen into the nearest work area.
void WINAPI BvMonitor_MakeSureWindowIsVisible(HWND window);

BV_END_DECLS
