#include "kernel/geometry.h"

#include "kernel/portable/arithmetic.h"

namespace wrapzo {
namespace {

constexpr UINT quietly = SWP_NOZORDER | SWP_NOACTIVATE;

void map_rect(HWND from, HWND to, RECT& rect)
{
    MapWindowPoints(from, to, reinterpret_cast<POINT*>(&rect), 2);
}

} // namespace

RECT moved_into(const RECT& rect, const RECT& area)
{
    return moved_to(rect, limited(rect.left, area.left, area.right - width_of(rect)),
                    limited(rect.top, area.top, area.bottom - height_of(rect)));
}

RECT moved_beside(const RECT& popup, const RECT& anchor, const RECT& area)
{
    const bool to_the_right = middle_of(anchor).x < middle_of(area).x;
    const bool below = middle_of(anchor).y < middle_of(area).y;
    return moved_to(popup, to_the_right ? anchor.right : anchor.left - width_of(popup),
                    below ? anchor.bottom : anchor.top - height_of(popup));
}

RECT screen_rect()
{
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

RECT desktop_work_area()
{
    RECT area = screen_rect();
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

RECT window_rect(HWND window, HWND reference)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    map_rect(HWND_DESKTOP, reference, rect);
    return rect;
}

BOOL move_window(HWND window, int left, int top)
{
    return SetWindowPos(window, nullptr, left, top, 0, 0, quietly | SWP_NOSIZE);
}

BOOL resize_window(HWND window, int width, int height)
{
    return SetWindowPos(window, nullptr, 0, 0, width, height, quietly | SWP_NOMOVE);
}

BOOL move_on_screen(HWND window, RECT place)
{
    if (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)
        map_rect(HWND_DESKTOP, GetParent(window), place);
    return move_window(window, place.left, place.top);
}

} // namespace wrapzo
