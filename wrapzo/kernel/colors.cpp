#include "kernel/colors.h"

#include "kernel/handles.h"
#include "kernel/portable/hsl.h"
#include "kernel/startup.h"
#include "wrapzo/drawing.h"

#include <array>
#include <mutex>

namespace wrapzo {
namespace {

constexpr int system_colors = 25;
constexpr int first_table_index = 100;
constexpr COLORREF reference_bits = 0xFF000000;
constexpr int palette_bits = 8;

constexpr auto default_colors = std::to_array<COLORREF>({
    0x640000, 0xC80000, 0x640000, 0xC80000, 0xFFFFFF, 0x000000, 0xF00000, 0xC0C0C0, 0x008080, 0xFF00FF,
    0x000064, 0x0000C8, 0x000064, 0x0000C8, 0xFFFFFF, 0x000000, 0xF00000, 0xC0C0C0, 0x008080, 0xFF00FF,
    0x004800, 0x00C100, 0x004800, 0x00C100, 0xFFFFFF, 0x000000, 0xF00000, 0xC0C0C0, 0x008080, 0xFF00FF,
    0x578EDB, 0x659E54, 0x808000, 0x008000, 0x008000, 0x808000, 0x0000FF, 0xFF0000, 0x808000, 0xFFFF00,
    0x5C5C5C, 0x0000FF, 0xFF0000, 0xFF8000, 0xFFFFFF, 0xC0C0C0, 0x0000FF, 0x7D5F38, 0x7D5F38, 0xDB57BD,
    0x5757DB, 0x800000, 0x00F4F9, 0xFF6121, 0xB5D2FD, 0x720092, 0xFFFFFF, 0xE6E6E6, 0xFF6121,
});
static_assert(default_colors.size() == 59);

constexpr int bitmap_brush = 10000;
constexpr WORD pattern_bitmap = 101;
constexpr int pattern_size = 8;

// A byte a row, from the top. They follow the bitmap's brush in the numbering.
constexpr auto patterns = std::to_array<ULONGLONG>({
    0xAA55AA55AA55AA55,
    0xFFFFFFFFFFFFFFFF,
    0x0000000000000000,
    0xFF00FF00FF00FF00,
    0xFFFF0000FFFF0000,
    0xFFFFFF00FFFFFF00,
    0xFF000000FF000000,
    0xFFFFFFFF00000000,
    0xAAAAAAAAAAAAAAAA,
    0xCCCCCCCCCCCCCCCC,
    0xEEEEEEEEEEEEEEEE,
    0x8888888888888888,
    0xF0F0F0F0F0F0F0F0,
    0xCCCC3333CCCC3333,
    0xF0F0F0F00F0F0F0F,
    0xF87C3E1F8FC7E3F1,
});

constexpr int pen_styles = 3;

struct ColorTools {
    OwnedGdi<HBRUSH> brush;
    std::array<OwnedGdi<HPEN>, pen_styles> pens;
};

Lock lock; // guards what follows
auto colors = default_colors;
std::array<ColorTools, system_colors + default_colors.size()> tools;
std::array<OwnedGdi<HBRUSH>, 1 + patterns.size()> pattern_brushes;

bool is_table_index(long long index)
{
    return index >= first_table_index && index < first_table_index + std::ssize(default_colors);
}

COLORREF resolve(COLORREF entry)
{
    const int system_index = entry & ~reference_bits;
    if ((entry & reference_bits) == BV_COLOR_SYSTEM)
        return GetSysColor(system_index);
    if ((entry & reference_bits) != BV_COLOR_SYSTEM_ADJUSTED)
        return entry;
    const COLORREF color = GetSysColor(system_index);
    return GetDeviceCaps(ScreenDc(), BITSPIXEL) > palette_bits ? away_from_mid_grey(color) : color;
}

ColorTools* tools_for(int index)
{
    if (is_table_index(index))
        return &tools[system_colors + index - first_table_index];
    return index >= 0 && index < system_colors ? &tools[index] : nullptr;
}

HBITMAP create_pattern(int number)
{
    if (number == 0)
        return LoadBitmapA(kernel_state().instance, MAKEINTRESOURCEA(pattern_bitmap));
    WORD rows[pattern_size];
    for (int row = 0; row < pattern_size; ++row)
        rows[row] = LOBYTE(patterns[number - 1] >> 8 * (pattern_size - 1 - row));
    return CreateBitmap(pattern_size, pattern_size, 1, 1, rows);
}

HBRUSH cached_brush(int index)
{
    const std::scoped_lock guard(lock);
    if (ColorTools* const cached = tools_for(index)) {
        if (!cached->brush)
            cached->brush.reset(CreateSolidBrush(BvGetUIColor(index)));
        return cached->brush.get();
    }
    if (index < bitmap_brush || index >= bitmap_brush + std::ssize(pattern_brushes))
        return nullptr;
    OwnedGdi<HBRUSH>& brush = pattern_brushes[index - bitmap_brush];
    if (!brush) {
        if (const OwnedGdi<HBITMAP> bitmap{create_pattern(index - bitmap_brush)})
            brush.reset(CreatePatternBrush(bitmap.get()));
    }
    return brush.get();
}

COLORREF tinted(COLORREF color)
{
    constexpr int light_grey = 192;
    const int mean = (GetRValue(color) + GetGValue(color) + GetBValue(color)) / 3;
    return map_channels(color, [mean](int channel) { return (channel + mean + light_grey) / 3; });
}

HPEN cached_pen(int index, int style)
{
    const std::scoped_lock guard(lock);
    ColorTools* const cached = tools_for(index);
    if (!cached || style < 0 || style >= pen_styles)
        return nullptr;
    OwnedGdi<HPEN>& pen = cached->pens[style];
    if (!pen) {
        const COLORREF color = BvGetUIColor(index);
        pen.reset(
            CreatePen(style == BV_PEN_DOTTED ? PS_DOT : PS_SOLID, 1, style == BV_PEN_LIGHT ? tinted(color) : color));
    }
    return pen.get();
}

} // namespace

void reset_colors()
{
    const std::scoped_lock guard(lock);
    colors = default_colors;
}

void delete_brushes_and_pens()
{
    const std::scoped_lock guard(lock);
    tools = {};
    pattern_brushes = {};
}

} // namespace wrapzo

using namespace wrapzo;

COLORREF WINAPI BvGetUIColorAbsolute(int index)
{
    if (index >= 0 && index < first_table_index)
        return GetSysColor(index);
    if (!is_table_index(std::llabs(index)))
        return CLR_INVALID;
    const std::scoped_lock guard(lock);
    return resolve((index < 0 ? default_colors : colors)[std::abs(index) - first_table_index]);
}

COLORREF WINAPI BvGetUIColor(int index)
{
    const COLORREF color = BvGetUIColorAbsolute(index);
    return color == CLR_INVALID ? color : GetNearestColor(ScreenDc(), color);
}

BOOL WINAPI BvSetUIColor(int index, COLORREF value)
{
    if (!is_table_index(index))
        return FALSE;
    const std::scoped_lock guard(lock);
    colors[index - first_table_index] = value;
    return TRUE;
}

DWORD WINAPI BvRGBtoHSL(COLORREF color)
{
    const Hsl hsl = to_hsl(color);
    return RGB(hsl.hue, hsl.saturation, hsl.lightness);
}

COLORREF WINAPI BvHSLtoRGB(DWORD hsl)
{
    return to_rgb({GetRValue(hsl), GetGValue(hsl), GetBValue(hsl)});
}

HBRUSH WINAPI BvGetUIBrush(int index)
{
    const HBRUSH brush = cached_brush(index);
    return brush ? brush : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
}

HPEN WINAPI BvGetUIPenWithStyle(int index, int style)
{
    const HPEN pen = cached_pen(index, style);
    return pen ? pen : static_cast<HPEN>(GetStockObject(BLACK_PEN));
}
