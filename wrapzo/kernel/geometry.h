// Rectangles, and where they go within an area.
#pragma once

#include "wrapzo/api.h"

namespace wrapzo {

constexpr int width_of(const RECT& rect)
{
    return rect.right - rect.left;
}

constexpr int height_of(const RECT& rect)
{
    return rect.bottom - rect.top;
}

constexpr POINT middle_of(const RECT& rect)
{
    return {rect.left + width_of(rect) / 2, rect.top + height_of(rect) / 2};
}

constexpr RECT moved_to(const RECT& rect, int left, int top)
{
    return {left, top, left + width_of(rect), top + height_of(rect)};
}

constexpr RECT centered_on(const RECT& rect, POINT middle)
{
    return moved_to(rect, middle.x - width_of(rect) / 2, middle.y - height_of(rect) / 2);
}

constexpr RECT shrunk(const RECT& rect, int margin_x, int margin_y)
{
    return {rect.left + margin_x, rect.top + margin_y, rect.right - margin_x, rect.bottom - margin_y};
}

// Moved by the least that brings it into the area; if it is too large, to the area's left or top edge.
RECT moved_into(const RECT& rect, const RECT& area);

// Moved to the corner of `anchor` that faces the middle of the area.
RECT moved_beside(const RECT& popup, const RECT& anchor, const RECT& area);

// The primary screen, and the part of it that the task bar leaves free.
RECT screen_rect();
RECT desktop_work_area();

// A window's rectangle in the client coordinates of `reference`, or on the screen.
RECT window_rect(HWND window, HWND reference = nullptr);

// Move or resize a window without activating or raising it.
BOOL move_window(HWND window, int left, int top);
BOOL resize_window(HWND window, int width, int height);

// Moves a window, which may be a child, to a rectangle's place on the screen.
BOOL move_on_screen(HWND window, RECT place);

} // namespace wrapzo
