// Placing windows and rectangles on the desktop, and remembering where a window was.
#pragma once

#include "wrapzo/api.h"

BV_BEGIN_DECLS

// Moves a rectangle into its monitor's work area less the margins. One that is too large ends at the left or top.
void WINAPI BvForceRectOntoDesktop(RECT* rect, int margin_x, int margin_y);

// Moves `popup` to the corner of `anchor` that faces the middle of the work area, and keeps it on the desktop.
void WINAPI BvForcePopupRectOntoDesktop(RECT* popup, const RECT* anchor, int margin_x, int margin_y);

// Whether enough of the caption of a window with this rectangle would be on a monitor to take hold of it.
BOOL WINAPI BvIsWindowCaptionVisible(const RECT* rect);

// Makes a placement usable: not minimised, and with its caption in view.
void WINAPI BvFixWindowPlacement(WINDOWPLACEMENT* placement);

#define BV_PLACEMENT_STORE 0
#define BV_PLACEMENT_RESTORE 1
#define BV_PLACEMENT_RESTORE_OR_DEFAULT 2

// Reads the placement kept as setting `id`. S_FALSE when there is none; BV_PLACEMENT_RESTORE_OR_DEFAULT then writes
// one that fills most of the work area.
HRESULT WINAPI BvLoadWindowPlacement(HBVMETRIC metric, int id, int mode, WINDOWPLACEMENT* placement);

// Stores or restores a window's placement. S_FALSE when BV_PLACEMENT_RESTORE found none, E_FAIL on failure.
HRESULT WINAPI BvWindowPlacement(HWND window, HBVMETRIC metric, int id, int mode);

#define BV_CENTER_UPPER_THIRD 0x0001
#define BV_CENTER_ON_CURSOR 0x0002
#define BV_CENTER_ON_POINT 0x0003
#define BV_CENTER_IN_CLIENT_AREA 0x1000
#define BV_CENTER_ON_PARENT 0x8000

// Centres a window on `reference` (null: the screen) or as the flags say, and keeps it on the desktop.
BOOL WINAPI BvWndCenter(HWND window, HWND reference, const POINT* point, UINT flags);

BV_END_DECLS
