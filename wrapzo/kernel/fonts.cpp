#include "kernel/fonts.h"

#include "kernel/handles.h"
#include "kernel/portable/text_sink.h"
#include "wrapzo/drawing.h"

#include <array>
#include <cstring>
#include <mutex>
#include <optional>

namespace wrapzo {
namespace {

constexpr int points_per_inch = 72;
constexpr int tallest_small_font = 9;
constexpr int double_byte_points = 10;

struct CachedFont {
    OwnedGdi<HFONT> font;
    SIZE character = {};
};

Lock lock; // guards what follows
std::array<CachedFont, BV_FONT_ICON_TITLE_BOLD + 1> cache;
OwnedGdi<HFONT> double_byte_font;

bool is_stock_font(int kind)
{
    return kind >= OEM_FIXED_FONT && kind <= DEFAULT_GUI_FONT && kind != DEFAULT_PALETTE;
}

HFONT stock_font(int kind)
{
    return static_cast<HFONT>(GetStockObject(kind));
}

// A negative height asks for that size of the characters, without their leading.
LONG height_of_points(int points)
{
    return -MulDiv(points, GetDeviceCaps(ScreenDc(), LOGPIXELSY), points_per_inch);
}

LONG character_height(HFONT font)
{
    const ScreenDc dc;
    const Selection selection(dc, font);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    return metrics.tmHeight - metrics.tmInternalLeading;
}

int points_of(int stock_kind)
{
    return MulDiv(character_height(stock_font(stock_kind)), points_per_inch, GetDeviceCaps(ScreenDc(), LOGPIXELSY));
}

LOGFONTA with_face(LOGFONTA font, const char* face)
{
    copy_text(font.lfFaceName, sizeof font.lfFaceName, face);
    return font;
}

LOGFONTA plain_font(LONG height, LONG weight, BYTE pitch_and_family, const char* face)
{
    LOGFONTA font = {};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = static_cast<BYTE>(BvGetUIFontCharset());
    font.lfQuality = PROOF_QUALITY;
    font.lfPitchAndFamily = pitch_and_family;
    return with_face(font, face);
}

LOGFONTA gui_font(LONG height, LONG weight)
{
    LOGFONTA stock = {};
    GetObjectA(stock_font(DEFAULT_GUI_FONT), sizeof stock, &stock);
    return plain_font(height, weight, VARIABLE_PITCH | FF_SWISS, stock.lfFaceName);
}

LOGFONTA small_font(LONG weight)
{
    const LOGFONTA font = gui_font(height_of_points(points_of(DEFAULT_GUI_FONT) - 1), weight);
    return -font.lfHeight <= tallest_small_font ? with_face(font, "Small Fonts") : font;
}

LOGFONTA fixed_font(int points_smaller)
{
    const LONG height = height_of_points(points_of(ANSI_FIXED_FONT) - points_smaller);
    LOGFONTA font = plain_font(height, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier New");
    font.lfOutPrecision = OUT_TT_PRECIS;
    return font;
}

NONCLIENTMETRICSA frame_fonts()
{
    // The size without the later fields is the one that every system accepts.
    NONCLIENTMETRICSA metrics = {offsetof(NONCLIENTMETRICSA, lfMessageFont) + sizeof(LOGFONTA)};
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
    return metrics;
}

LOGFONTA icon_title_font()
{
    LOGFONTA font = {};
    SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0);
    return font;
}

LOGFONTA bolder(LOGFONTA font)
{
    font.lfWeight = font.lfWeight >= FW_BOLD ? FW_EXTRABOLD : FW_BOLD;
    return font;
}

std::optional<LOGFONTA> describe(int kind)
{
    switch (kind) {
    case BV_FONT_NORMAL:
        return gui_font(-character_height(stock_font(DEFAULT_GUI_FONT)), FW_NORMAL);
    case BV_FONT_BOLD:
        return bolder(*describe(BV_FONT_NORMAL));
    case BV_FONT_FIXED:
        return fixed_font(1);
    case BV_FONT_SMALL_FIXED:
        return fixed_font(2);
    case BV_FONT_SMALL:
        return small_font(FW_NORMAL);
    case BV_FONT_SMALL_BOLD:
        return small_font(FW_BOLD);
    case BV_FONT_HEADING:
        return with_face(gui_font(height_of_points(11), FW_BOLD), "Tahoma");
    case BV_FONT_LARGE:
        return gui_font(height_of_points(12), FW_MEDIUM);
    case BV_FONT_LARGE_BOLD:
        return gui_font(height_of_points(12), FW_BOLD);
    case BV_FONT_CAPTION:
        return frame_fonts().lfCaptionFont;
    case BV_FONT_SMALL_CAPTION:
        return frame_fonts().lfSmCaptionFont;
    case BV_FONT_MENU:
        return frame_fonts().lfMenuFont;
    case BV_FONT_STATUS:
        return frame_fonts().lfStatusFont;
    case BV_FONT_MESSAGE:
        return frame_fonts().lfMessageFont;
    case BV_FONT_ICON_TITLE:
        return icon_title_font();
    case BV_FONT_ICON_TITLE_BOLD:
        return bolder(icon_title_font());
    default:
        return std::nullopt;
    }
}

} // namespace

HFONT double_byte_dialog_font()
{
    const std::scoped_lock guard(lock);
    if (!double_byte_font) {
        LOGFONTA font = icon_title_font();
        if (std::abs(font.lfHeight) > -height_of_points(double_byte_points))
            font.lfHeight = height_of_points(double_byte_points);
        double_byte_font.reset(CreateFontIndirectA(&font));
    }
    return double_byte_font ? double_byte_font.get() : stock_font(DEFAULT_GUI_FONT);
}

void delete_fonts()
{
    const std::scoped_lock guard(lock);
    cache = {};
    double_byte_font.reset();
}

} // namespace wrapzo

using namespace wrapzo;

HFONT WINAPI BvGetUIFont(int kind)
{
    if (is_stock_font(kind))
        return stock_font(kind);
    if (kind < 0 || kind >= std::ssize(cache))
        return nullptr;
    const std::scoped_lock guard(lock);
    OwnedGdi<HFONT>& font = cache[kind].font;
    if (!font) {
        const std::optional<LOGFONTA> description = describe(kind);
        if (!description)
            return nullptr;
        font.reset(CreateFontIndirectA(&*description));
    }
    const bool is_fixed = kind == BV_FONT_FIXED || kind == BV_FONT_SMALL_FIXED;
    return font ? font.get() : stock_font(is_fixed ? ANSI_FIXED_FONT : DEFAULT_GUI_FONT);
}

const SIZE* WINAPI BvGetUIFontSize(int kind)
{
    const std::scoped_lock guard(lock);
    const HFONT font = BvGetUIFont(kind);
    if (!font)
        return nullptr;
    SIZE& size = cache[kind].character;
    if (size.cy == 0)
        BvGetFontSize(font, &size);
    return &size;
}

int WINAPI BvGetUIFontCharset(void)
{
    return GetTextCharset(ScreenDc());
}

void WINAPI BvGetFontSize(HFONT font, SIZE* size)
{
    BvGetTextExtent(font, "0", 1, size);
}

void WINAPI BvGetTextExtent(HFONT font, LPCSTR text, int length, SIZE* size)
{
    const ScreenDc dc;
    const Selection selection(dc, font);
    *size = {};
    GetTextExtentPoint32A(dc, text, length > 0 ? length : std::strlen(text), size);
}
