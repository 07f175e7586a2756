#include "kernel/single_monitor.h"

#include "kernel/geometry.h"
#include "kernel/portable/text_sink.h"

namespace wrapzo {
namespace {

const HMONITOR only_monitor = reinterpret_cast<HMONITOR>(0x12340042);

} // namespace

BOOL WINAPI single_monitor_info(HMONITOR monitor, MONITORINFO* info)
{
    if (monitor != only_monitor || !info || info->cbSize < sizeof(MONITORINFO))
        return FALSE;
    *info = {info->cbSize, screen_rect(), desktop_work_area(), MONITORINFOF_PRIMARY};
    if (info->cbSize >= sizeof(MONITORINFOEXA))
        copy_text(static_cast<MONITORINFOEXA*>(info)->szDevice, CCHDEVICENAME, "DISPLAY");
    return TRUE;
}

HMONITOR WINAPI single_monitor_from_rect(const RECT* rect, DWORD flags)
{
    const RECT screen = screen_rect();
    const bool on_screen =
        rect->right > 0 && rect->bottom > 0 && rect->left < screen.right && rect->top < screen.bottom;
    return on_screen || (flags & (MONITOR_DEFAULTTOPRIMARY | MONITOR_DEFAULTTONEAREST)) ? only_monitor : nullptr;
}

HMONITOR WINAPI single_monitor_from_point(POINT point, DWORD flags)
{
    const RECT pixel = moved_to({0, 0, 1, 1}, point.x, point.y);
    return single_monitor_from_rect(&pixel, flags);
}

HMONITOR WINAPI single_monitor_from_window(HWND window, DWORD flags)
{
    WINDOWPLACEMENT placement = {sizeof placement};
    const RECT rect =
        IsIconic(window) && GetWindowPlacement(window, &placement) ? placement.rcNormalPosition : window_rect(window);
    return single_monitor_from_rect(&rect, flags);
}

BOOL WINAPI enumerate_single_monitor(HDC dc, const RECT* clip, MONITORENUMPROC callback, LPARAM data)
{
    if (!callback)
        return FALSE;
    RECT area = screen_rect();
    if (dc) {
        RECT visible;
        POINT origin;
        if (GetClipBox(dc, &visible) == ERROR || !GetDCOrgEx(dc, &origin))
            return FALSE;
        OffsetRect(&area, -origin.x, -origin.y);
        IntersectRect(&area, &area, &visible);
    }
    if (clip)
        IntersectRect(&area, &area, clip);
    return IsRectEmpty(&area) || callback(only_monitor, dc, &area, data);
}

} // namespace wrapzo
