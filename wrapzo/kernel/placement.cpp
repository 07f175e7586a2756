#include "wrapzo/placement.h"

#include "kernel/geometry.h"
#include "kernel/monitors.h"
#include "wrapzo/metrics.h"
#include "wrapzo/monitors.h"

#include <algorithm>

namespace wrapzo {
namespace {

constexpr UINT center_mode_bits = 0xF;
constexpr int least_caption_overlap = 3;
constexpr int default_margin_share = 16;

RECT work_area_around(const RECT& rect, int margin_x, int margin_y)
{
    return shrunk(monitor_area(BvMonitor_MonitorFromRect(&rect, MONITOR_DEFAULTTOPRIMARY), true), margin_x, margin_y);
}

struct CaptionSearch {
    RECT caption;
    int needed_overlap;
    bool visible = false;
};

BOOL CALLBACK look_for_caption(HMONITOR, HDC, RECT* monitor, LPARAM parameter)
{
    CaptionSearch& search = *reinterpret_cast<CaptionSearch*>(parameter);
    RECT overlap;
    IntersectRect(&overlap, monitor, &search.caption);
    search.visible = std::min(width_of(overlap), height_of(overlap)) >= search.needed_overlap;
    return !search.visible;
}

bool is_minimized(UINT show_state)
{
    return show_state == SW_SHOWMINIMIZED || show_state == SW_MINIMIZE || show_state == SW_SHOWMINNOACTIVE;
}

WINDOWPLACEMENT default_placement()
{
    const RECT area = desktop_work_area();
    const RECT normal = shrunk(area, width_of(area) / default_margin_share, height_of(area) / default_margin_share);
    return {sizeof(WINDOWPLACEMENT), 0, SW_SHOWNORMAL, {-1, -1}, {-1, -1}, normal};
}

RECT reference_rect(HWND reference, bool client_area)
{
    if (!reference || IsIconic(reference))
        return screen_rect();
    if (!client_area)
        return window_rect(reference);
    RECT client = {};
    POINT origin = {};
    GetClientRect(reference, &client);
    ClientToScreen(reference, &origin);
    return moved_to(client, origin.x, origin.y);
}

RECT centered(const RECT& rect, const RECT& reference, const POINT* point, UINT mode)
{
    POINT middle = mode == BV_CENTER_ON_POINT && point ? *point : middle_of(reference);
    if (mode == BV_CENTER_ON_CURSOR)
        GetCursorPos(&middle);
    const RECT place = centered_on(rect, middle);
    if (mode != BV_CENTER_UPPER_THIRD)
        return place;
    return moved_to(rect, place.left, reference.top + height_of(reference) / 3 - height_of(rect) / 3);
}

} // namespace
} // namespace wrapzo

using namespace wrapzo;

void WINAPI BvForceRectOntoDesktop(RECT* rect, int margin_x, int margin_y)
{
    *rect = moved_into(*rect, work_area_around(*rect, margin_x, margin_y));
}

void WINAPI BvForcePopupRectOntoDesktop(RECT* popup, const RECT* anchor, int margin_x, int margin_y)
{
    *popup = moved_beside(*popup, *anchor, work_area_around(*anchor, margin_x, margin_y));
    BvForceRectOntoDesktop(popup, margin_x, margin_y);
}

BOOL WINAPI BvIsWindowCaptionVisible(const RECT* rect)
{
    const int height = GetSystemMetrics(SM_CYSMCAPTION);
    CaptionSearch search = {{rect->left, rect->top, rect->right, rect->top + height},
                            std::max(height / 2, least_caption_overlap)};
    BvMonitor_EnumDisplayMonitors(nullptr, nullptr, look_for_caption, reinterpret_cast<LPARAM>(&search));
    return search.visible;
}

void WINAPI BvFixWindowPlacement(WINDOWPLACEMENT* placement)
{
    if (is_minimized(placement->showCmd))
        placement->showCmd = SW_SHOWNORMAL;
    if (!BvIsWindowCaptionVisible(&placement->rcNormalPosition))
        BvForceRectOntoDesktop(&placement->rcNormalPosition, 0, 0);
}

HRESULT WINAPI BvLoadWindowPlacement(HBVMETRIC metric, int id, int mode, WINDOWPLACEMENT* placement)
{
    const bool stored = BvGetMetricBinary(metric, id, placement, sizeof *placement) == sizeof *placement;
    if (mode != BV_PLACEMENT_RESTORE_OR_DEFAULT)
        return stored ? S_OK : S_FALSE;
    if (stored && placement->ptMaxPosition.x < 0 && placement->ptMaxPosition.y < 0)
        return S_OK;
    *placement = default_placement();
    return S_FALSE;
}

HRESULT WINAPI BvWindowPlacement(HWND window, HBVMETRIC metric, int id, int mode)
{
    WINDOWPLACEMENT placement = {sizeof placement};
    if (mode == BV_PLACEMENT_STORE)
        return GetWindowPlacement(window, &placement) ? BvSetMetricBinary(metric, id, &placement, sizeof placement)
                                                      : E_FAIL;
    if (mode != BV_PLACEMENT_RESTORE && mode != BV_PLACEMENT_RESTORE_OR_DEFAULT)
        return E_FAIL;
    if (BvLoadWindowPlacement(metric, id, mode, &placement) != S_OK && mode == BV_PLACEMENT_RESTORE)
        return S_FALSE;
    BvFixWindowPlacement(&placement);
    return SetWindowPlacement(window, &placement) ? S_OK : E_FAIL;
}

BOOL WINAPI BvWndCenter(HWND window, HWND reference, const POINT* point, UINT flags)
{
    const RECT area =
        reference_rect(flags & BV_CENTER_ON_PARENT ? GetParent(window) : reference, flags & BV_CENTER_IN_CLIENT_AREA);
    RECT place = centered(window_rect(window), area, point, flags & center_mode_bits);
    BvForceRectOntoDesktop(&place, 0, 0);
    return move_on_screen(window, place);
}
