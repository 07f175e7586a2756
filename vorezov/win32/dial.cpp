#include "win32/dial.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vorezov {
namespace {

constexpr COLORREF rim = RGB(95, 100, 105);

// `over` laid on `under`, where it covers that much of the pixel.
COLORREF blend(COLORREF under, COLORREF over, double cover)
{
    cover = std::clamp(cover, 0.0, 1.0);
    const auto mix = [&](int from, int to) { return static_cast<BYTE>(from + (to - from) * cover); };
    return RGB(mix(GetRValue(under), GetRValue(over)), mix(GetGValue(under), GetGValue(over)),
               mix(GetBValue(under), GetBValue(over)));
}

} // namespace

// Pixel by pixel, because GDI draws circles with jagged edges.
void draw_dial(HDC device, const RECT& area, Dial dial)
{
    const int size = area.right - area.left;
    const double radius = size / 2.0;
    const COLORREF background = GetSysColor(COLOR_BTNFACE);
    std::vector<RGBQUAD> pixels;
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            const double x = column + 0.5 - radius;
            const double y = row + 0.5 - radius;
            const double depth = radius - std::hypot(x, y);
            const double percent = 50 - 50 * std::atan2(x, y) / std::numbers::pi;
            const COLORREF face = percent <= dial.percent ? dial.colour : colours::unlit;
            const COLORREF colour = blend(blend(background, rim, depth), face, depth - 1);
            pixels.push_back({GetBValue(colour), GetGValue(colour), GetRValue(colour), 0});
        }
    }
    BITMAPINFO bitmap{};
    bitmap.bmiHeader = {sizeof bitmap.bmiHeader, size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    SetDIBitsToDevice(device, area.left, area.top, size, size, 0, 0, 0, size, pixels.data(), &bitmap, DIB_RGB_COLORS);
}

} // namespace vorezov
