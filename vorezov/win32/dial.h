// The round indicators: lamps and pie gauges.
#pragma once

#include <windows.h>

namespace vorezov {

namespace colours {

constexpr COLORREF unlit = RGB(200, 204, 208);
constexpr COLORREF red = RGB(222, 48, 40);
constexpr COLORREF amber = RGB(245, 175, 25);
constexpr COLORREF green = RGB(40, 170, 70);
constexpr COLORREF blue = RGB(40, 110, 200);

} // namespace colours

// A disc that is lit clockwise from the top, by `percent`.
struct Dial {
    COLORREF colour = colours::unlit;
    int percent = 100;

    bool operator==(const Dial&) const = default;
};

// Fills the square `area` with the dial on the window's background.
void draw_dial(HDC device, const RECT& area, Dial dial);

} // namespace vorezov
