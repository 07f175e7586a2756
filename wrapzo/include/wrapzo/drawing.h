// Fonts, colours, brushes, pens, cursors and bitmaps of the user interface, and texts shortened to a width.
// The kernel caches the fonts, brushes, pens and cursors that it hands out: do not delete them.
#pragma once

#include "wrapzo/api.h"

BV_BEGIN_DECLS

// Font kinds, besides the stock font numbers 10 to 14, 16 and 17.
#define BV_FONT_NORMAL 100
#define BV_FONT_FIXED 102
#define BV_FONT_BOLD 104
#define BV_FONT_SMALL 110
#define BV_FONT_SMALL_BOLD 112
#define BV_FONT_SMALL_FIXED 120
#define BV_FONT_HEADING 129
#define BV_FONT_LARGE 130
#define BV_FONT_LARGE_BOLD 134
#define BV_FONT_CAPTION 140
#define BV_FONT_SMALL_CAPTION 141
#define BV_FONT_MENU 142
#define BV_FONT_STATUS 143
#define BV_FONT_MESSAGE 144
#define BV_FONT_ICON_TITLE 145
#define BV_FONT_ICON_TITLE_BOLD 146

// The font of a kind, or the size of its "0". Null for an unknown kind.
HFONT WINAPI BvGetUIFont(int kind);
const SIZE* WINAPI BvGetUIFontSize(int kind);

// The character set of the screen's font.
int WINAPI BvGetUIFontCharset(void);

// The extent in a font of "0", or of a text (`length` 0 or less: all of it).
void WINAPI BvGetFontSize(HFONT font, SIZE* size);
void WINAPI BvGetTextExtent(HFONT font, LPCSTR text, int length, SIZE* size);

// Add a system colour's index to one of these to have a table entry follow it, as it is or kept away from mid-grey.
#define BV_COLOR_SYSTEM 0x04000000
#define BV_COLOR_SYSTEM_ADJUSTED 0x05000000

// Below 100 a system colour, 100 to 158 an entry of the kernel's table, -100 to -158 that entry's default; else
// CLR_INVALID. The second form gives the nearest colour that the screen shows.
COLORREF WINAPI BvGetUIColorAbsolute(int index);
COLORREF WINAPI BvGetUIColor(int index);

// Changes a table entry. FALSE outside 100 to 158.
BOOL WINAPI BvSetUIColor(int index, COLORREF value);

// Between RGB and hue | saturation << 8 | lightness << 16, each from 0 to 240.
DWORD WINAPI BvRGBtoHSL(COLORREF color);
COLORREF WINAPI BvHSLtoRGB(DWORD hsl);

// A solid brush for the colours 0 to 24 and 100 to 158, or a pattern for 10000 to 10016; else the black brush.
HBRUSH WINAPI BvGetUIBrush(int index);

#define BV_PEN_SOLID 0
#define BV_PEN_DOTTED 1
#define BV_PEN_LIGHT 2

// A one-pixel pen for the colours 0 to 24 and 100 to 158; else the black pen.
HPEN WINAPI BvGetUIPenWithStyle(int index, int style);

// The cursor 1 to 55 of the kernel's module, 100 to 149 of the program, or a system cursor; else the arrow.
HCURSOR WINAPI BvGetUICursor(int index);

// Loads a 16-colour bitmap resource with six palette entries replaced. The caller deletes it. Null on failure.
HBITMAP WINAPI BvLoadUIBitmapEx(HBVLANG language, LPCSTR name, COLORREF color0, COLORREF color7, COLORREF color8,
                                COLORREF color15, COLORREF color11, COLORREF color10);

// In the colour bitmap selected into `dc`, repaints all pixels that look like the top-left one. FALSE on failure.
BOOL WINAPI BvBitmapColorTranslate(HDC dc, const BITMAP* bitmap, COLORREF color);

// A new monochrome mask of the bitmap's pixels of `color`, which themselves become black. A null `dc` is the screen.
HBITMAP WINAPI BvCreateBitmapMask(HDC dc, HBITMAP bitmap, COLORREF color);

// Draws a marker whose slanted corner is at the bottom left (kind 1), top right (2), top left (3) or bottom right.
// CLR_INVALID for `light` or `dark` derives it from `fill`.
void WINAPI BvMarker_Create(HDC dc, const RECT* rect, int kind, COLORREF fill, COLORREF light, COLORREF dark);

// Replace the end, or the start, of a text by "..." until it is at most max_width - 2 pixels wide.
// FALSE, with the text unchanged, when no length fits.
BOOL WINAPI BvCalcStringEllipsis(HDC dc, LPSTR text, int buffer_chars, int max_width);
BOOL WINAPI BvCalcStringEllipsisFromEnd(HDC dc, LPSTR text, int buffer_chars, int max_width);

// Replaces leading folders of a path by "..." until it fits or only its file name is left. FALSE when measuring fails.
BOOL WINAPI BvCalcPathEllipsis(HDC dc, LPSTR path, int max_width);

BV_END_DECLS
