#include "kernel/monitors.h"

#include "kernel/geometry.h"
#include "kernel/handles.h"
#include "kernel/single_monitor.h"
#include "wrapzo/monitors.h"

namespace wrapzo {
namespace {

struct MonitorFunctions {
    decltype(GetMonitorInfoA)* info = single_monitor_info;
    decltype(MonitorFromPoint)* from_point = single_monitor_from_point;
    decltype(MonitorFromRect)* from_rect = single_monitor_from_rect;
    decltype(MonitorFromWindow)* from_window = single_monitor_from_window;
    decltype(EnumDisplayMonitors)* enumerate = enumerate_single_monitor;
};

MonitorFunctions functions;

template <typename Function>
bool look_up(Function*& function, HMODULE module, const char* name)
{
    return (function = find_function<Function>(module, name)) != nullptr;
}

RECT area_of(HWND window, bool work_area)
{
    return monitor_area(functions.from_window(window, MONITOR_DEFAULTTONEAREST), work_area);
}

} // namespace

void find_monitor_functions(HMODULE module)
{
    // All or none, since the system and the stand-ins do not know each other's handles.
    MonitorFunctions found;
    const bool complete = look_up(found.info, module, "GetMonitorInfoA") &&
                          look_up(found.from_point, module, "MonitorFromPoint") &&
                          look_up(found.from_rect, module, "MonitorFromRect") &&
                          look_up(found.from_window, module, "MonitorFromWindow") &&
                          look_up(found.enumerate, module, "EnumDisplayMonitors");
    functions = complete ? found : MonitorFunctions{};
}

RECT monitor_area(HMONITOR monitor, bool work_area)
{
    MONITORINFO info = {sizeof info};
    if (functions.info(monitor, &info))
        return work_area ? info.rcWork : info.rcMonitor;
    RECT screen = {};
    GetClipBox(ScreenDc(), &screen);
    return screen;
}

} // namespace wrapzo

using namespace wrapzo;

BOOL WINAPI BvMonitor_GetMonitorInfo(HMONITOR monitor, MONITORINFO* info)
{
    return functions.info(monitor, info);
}

HMONITOR WINAPI BvMonitor_MonitorFromPoint(int x, int y, DWORD flags)
{
    return functions.from_point({x, y}, flags);
}

HMONITOR WINAPI BvMonitor_MonitorFromRect(const RECT* rect, DWORD flags)
{
    return functions.from_rect(rect, flags);
}

HMONITOR WINAPI BvMonitor_MonitorFromWindow(HWND window, DWORD flags)
{
    return functions.from_window(window, flags);
}

BOOL WINAPI BvMonitor_EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC callback, LPARAM data)
{
    return functions.enumerate(dc, clip, callback, data);
}

void WINAPI BvMonitor_GetMonitorRect(HWND window, RECT* rect, BOOL work_area)
{
    *rect = area_of(window, work_area);
}

void WINAPI BvMonitor_CenterWindow(HWND window)
{
    BvMonitor_CenterWindowToMonitor(window, window, TRUE);
}

void WINAPI BvMonitor_CenterRectToMonitor(HWND window, RECT* rect, BOOL work_area)
{
    *rect = centered_on(*rect, middle_of(area_of(window, work_area)));
}

void WINAPI BvMonitor_CenterWindowToMonitor(HWND window, HWND moved, BOOL work_area)
{
    RECT rect = window_rect(moved);
    BvMonitor_CenterRectToMonitor(window, &rect, work_area);
    move_on_screen(moved, rect);
}

void WINAPI BvMonitor_ClipRectToMonitor(HWND window, RECT* rect, BOOL work_area)
{
    *rect = moved_into(*rect, window ? area_of(window, work_area)
                                     : monitor_area(functions.from_rect(rect, MONITOR_DEFAULTTONEAREST), work_area));
}

void WINAPI BvMonitor_ClipWindowToMonitor(HWND window, HWND moved, BOOL work_area)
{
    RECT rect = window_rect(moved);
    BvMonitor_ClipRectToMonitor(window, &rect, work_area);
    move_on_screen(moved, rect);
}

BOOL WINAPI BvMonitor_IsWindowOnScreen(HWND window)
{
    const RECT rect = window_rect(window);
    return BvMonitor_IsRectOnScreen(&rect);
}

BOOL WINAPI BvMonitor_IsRectOnScreen(const RECT* rect)
{
    return RectVisible(ScreenDc(), rect) > 0;
}

BOOL WINAPI BvMonitor_IsPointOnScreen(const POINT* point)
{
    return functions.from_point(*point, MONITOR_DEFAULTTONULL) != nullptr;
}

void WINAPI BvMonitor_MakeSureWindowIsVisible(HWND window)
{
    if (!BvMonitor_IsWindowOnScreen(window))
        BvMonitor_ClipWindowToMonitor(window, window, TRUE);
}
