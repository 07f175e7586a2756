// Recolouring and masking bitmaps, and drawing markers.
#include "wrapzo/drawing.h"

#include "kernel/colors.h"
#include "kernel/geometry.h"
#include "kernel/handles.h"
#include "wrapzo/resources.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace wrapzo {
namespace {

constexpr int palette_entries = 16;
constexpr int palette_bits = 4;
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF white = RGB(255, 255, 255);

// The raster operation that takes the brush where the source is white, and keeps the destination elsewhere.
constexpr DWORD brush_through_mask = 0x00E20746;

struct PaletteHeader {
    BITMAPINFOHEADER info;
    RGBQUAD palette[palette_entries];
};

bool is_complete(const BITMAPINFOHEADER& info, DWORD pixel_bytes)
{
    if (info.biSize != sizeof info || info.biBitCount != palette_bits ||
        (info.biClrUsed != 0 && info.biClrUsed != palette_entries))
        return false;
    const ULONGLONG stride = (ULONGLONG{static_cast<DWORD>(info.biWidth)} * palette_bits + 31) / 32 * 4;
    return (info.biCompression == BI_RGB ? stride * std::llabs(info.biHeight) : info.biSizeImage) <= pixel_bytes;
}

// Paints the pixels of one colour with another, and returns a monochrome mask of them; null on failure.
OwnedGdi<HBITMAP> repaint(HDC dc, const BITMAP& bitmap, COLORREF from, COLORREF to)
{
    OwnedGdi<HBITMAP> mask(CreateBitmap(bitmap.bmWidth, bitmap.bmHeight, 1, 1, nullptr));
    const OwnedGdi<HBRUSH> brush(CreateSolidBrush(to));
    const MemoryDc mask_dc(CreateCompatibleDC(dc));
    const Selection mask_selection(mask_dc.get(), mask.get());
    if (!mask_selection || !brush)
        return nullptr;

    // Between colour and monochrome, the background colour stands for 1 and the text colour for 0.
    const int saved = SaveDC(dc);
    SetBkColor(dc, from);
    BitBlt(mask_dc.get(), 0, 0, bitmap.bmWidth, bitmap.bmHeight, dc, 0, 0, SRCCOPY);
    SetBkColor(dc, white);
    SetTextColor(dc, black);
    SelectObject(dc, brush.get());
    BitBlt(dc, 0, 0, bitmap.bmWidth, bitmap.bmHeight, mask_dc.get(), 0, 0, brush_through_mask);
    RestoreDC(dc, saved);
    return mask;
}

// From the bottom left clockwise, and back to the start.
std::array<POINT, 5> marker_outline(const RECT& rect, int kind)
{
    const LONG width = width_of(rect);
    const LONG right = rect.left + std::min(width_of(rect), height_of(rect) - 1) - 1;
    const LONG bottom = rect.bottom - 1;
    const POINT start = {rect.left, kind == 1 ? rect.bottom - width : bottom};
    return {start,
            {rect.left, kind == 3 ? rect.top + width - 1 : rect.top},
            {right, kind == 2 ? rect.top + width - 1 : rect.top},
            {right, kind >= 1 && kind <= 3 ? bottom : rect.bottom - width},
            start};
}

} // namespace
} // namespace wrapzo

using namespace wrapzo;

HBITMAP WINAPI BvLoadUIBitmapEx(HBVLANG language, LPCSTR name, COLORREF color0, COLORREF color7, COLORREF color8,
                                COLORREF color15, COLORREF color11, COLORREF color10)
{
    DWORD size = 0;
    const auto* const bytes = static_cast<const BYTE*>(BvLoadResourceCustom(language, name, RT_BITMAP, &size));
    PaletteHeader header;
    if (size < sizeof header)
        return nullptr;
    std::memcpy(&header, bytes, sizeof header);
    if (!is_complete(header.info, size - sizeof header))
        return nullptr;

    const std::pair<int, COLORREF> replacements[] = {{0, color0},   {7, color7},   {8, color8},
                                                     {15, color15}, {11, color11}, {10, color10}};
    for (const auto& [entry, color] : replacements)
        header.palette[entry] = {GetBValue(color), GetGValue(color), GetRValue(color), 0};
    return CreateDIBitmap(ScreenDc(), &header.info, CBM_INIT, bytes + sizeof header,
                          reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS);
}

BOOL WINAPI BvBitmapColorTranslate(HDC dc, const BITMAP* bitmap, COLORREF color)
{
    const COLORREF background = GetPixel(dc, 0, 0);
    if (bitmap->bmBitsPixel * bitmap->bmPlanes == 1 || background == color)
        return TRUE;
    return background != CLR_INVALID && repaint(dc, *bitmap, background, color);
}

HBITMAP WINAPI BvCreateBitmapMask(HDC dc, HBITMAP bitmap, COLORREF color)
{
    BITMAP info;
    const MemoryDc bitmap_dc(CreateCompatibleDC(dc));
    const Selection selection(bitmap_dc.get(), bitmap);
    if (!selection || !GetObjectA(bitmap, sizeof info, &info))
        return nullptr;
    return repaint(bitmap_dc.get(), info, color, black).release();
}

void WINAPI BvMarker_Create(HDC dc, const RECT* rect, int kind, COLORREF fill, COLORREF light, COLORREF dark)
{
    if (light == CLR_INVALID)
        light = map_channels(fill, [](int channel) { return (2 * channel + 255) / 3; });
    if (dark == CLR_INVALID)
        dark = map_channels(fill, [](int channel) { return 2 * channel / 3; });
    const OwnedGdi<HBRUSH> brush(CreateSolidBrush(fill));
    const OwnedGdi<HPEN> dark_pen(CreatePen(PS_SOLID, 1, dark));
    const OwnedGdi<HPEN> light_pen(CreatePen(PS_SOLID, 1, light));
    const std::array<POINT, 5> outline = marker_outline(*rect, kind);

    const Selection filling(dc, brush.get());
    const Selection outlining(dc, dark_pen.get());
    Polygon(dc, outline.data(), outline.size());
    const Selection highlighting(dc, light_pen.get());
    const POINT highlight[] = {outline[2], outline[1], outline[0]};
    Polyline(dc, highlight, std::size(highlight));
}
