#include "tests/support/kernel/win32/kernel_fixture.h"

namespace wrapzo {
namespace {

constexpr COLORREF red = RGB(255, 0, 0);
constexpr COLORREF green = RGB(0, 255, 0);
constexpr COLORREF blue = RGB(0, 0, 255);
constexpr COLORREF white = RGB(255, 255, 255);

class Drawing : public KernelTest {
protected:
    Drawing() { SelectObject(dc, BvGetUIFont(ANSI_FIXED_FONT)); }

    static int width_of(int characters) { return characters * BvGetUIFontSize(ANSI_FIXED_FONT)->cx; }

    const RECT area = {0, 0, 8, 16};
    OwnedGdi<HBITMAP> canvas{CreateCompatibleBitmap(ScreenDc(), area.right, area.bottom)};
    MemoryDc memory{CreateCompatibleDC(nullptr)};
    const HDC dc = memory.get();
    const HGDIOBJ no_canvas = SelectObject(dc, canvas.get());
};

TEST_F(Drawing, FontsAreMadeOnce)
{
    for (const int kind : {10, 17, 100, 102, 104, 110, 112, 120, 129, 130, 134, 140, 141, 142, 143, 144, 145, 146}) {
        const HFONT font = BvGetUIFont(kind);
        EXPECT_EQ(BvGetUIFont(kind), font);
        EXPECT_GT(BvGetUIFontSize(kind)->cx, 0) << kind;
    }
    EXPECT_GT(BvGetUIFontSize(BV_FONT_LARGE)->cy, BvGetUIFontSize(BV_FONT_NORMAL)->cy);
    for (const int kind : {-1, 15, 101, 147})
        EXPECT_EQ(BvGetUIFontSize(kind), nullptr);

    const HFONT font = BvGetUIFont(BV_FONT_BOLD);
    LOGFONTA description = {};
    GetObjectA(font, sizeof description, &description);
    EXPECT_EQ(description.lfWeight, FW_BOLD);
    BvKernel_Terminate(program);
    EXPECT_EQ(GetObjectType(font), 0U);
}

TEST_F(Drawing, ColoursAndToolsFollowTheTable)
{
    EXPECT_TRUE(BvSetUIColor(100, red) && BvSetUIColor(158, BV_COLOR_SYSTEM + COLOR_HIGHLIGHT));
    EXPECT_EQ(BvGetUIColorAbsolute(-100), 0x640000U);
    EXPECT_EQ(BvGetUIColorAbsolute(158), GetSysColor(COLOR_HIGHLIGHT));
    for (const int index : {159, -1, -159, INT_MIN})
        EXPECT_EQ(BvGetUIColorAbsolute(index), CLR_INVALID);

    LOGPEN pen = {};
    GetObjectA(BvGetUIPenWithStyle(100, BV_PEN_LIGHT), sizeof pen, &pen);
    EXPECT_EQ(pen.lopnColor, RGB(177, 92, 92));
    EXPECT_EQ(BvGetUIPenWithStyle(5, 3), GetStockObject(BLACK_PEN));
    FillRect(dc, &area, BvGetUIBrush(100));
    EXPECT_EQ(GetPixel(dc, 0, 0), red);
    EXPECT_EQ(BvKernel_UserPrefChanges(nullptr, WM_SYSCOLORCHANGE, 0, 0), 0);
    FillRect(dc, &area, BvGetUIBrush(100));
    EXPECT_EQ(GetPixel(dc, 0, 0), 0x640000U);

    FillRect(dc, &area, BvGetUIBrush(10016));
    EXPECT_EQ(std::tuple(GetPixel(dc, 0, 0), GetPixel(dc, 7, 0), GetPixel(dc, 0, 1)), std::tuple(white, 0U, 0U));
    EXPECT_NE(BvGetUIBrush(10000), GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(BvGetUIBrush(10017), GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(BvGetUICursor(1), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(BvGetUICursor(32514), LoadCursorA(nullptr, IDC_WAIT));
}

TEST_F(Drawing, BitmapsAreRecolouredAndMasked)
{
    EXPECT_EQ(BvLoadUIBitmapEx(language, MAKEINTRESOURCEA(101), 0, 0, 0, 0, 0, 0), nullptr);
    const OwnedGdi<HBITMAP> bitmap(BvLoadUIBitmapEx(language, MAKEINTRESOURCEA(1), red, green, 0, 0, 0, red));
    const auto pixels = [&](HBITMAP shown) {
        SelectObject(dc, shown);
        return std::tuple(GetPixel(dc, 0, 0), GetPixel(dc, 1, 0), GetPixel(dc, 2, 0));
    };
    EXPECT_EQ(pixels(bitmap.get()), std::tuple(red, green, red));
    BITMAP info;
    GetObjectA(bitmap.get(), sizeof info, &info);
    EXPECT_TRUE(BvBitmapColorTranslate(dc, &info, blue));
    SelectObject(dc, no_canvas);
    const OwnedGdi<HBITMAP> mask(BvCreateBitmapMask(nullptr, bitmap.get(), green));
    EXPECT_EQ(pixels(bitmap.get()), std::tuple(blue, 0U, blue));
    EXPECT_EQ(pixels(mask.get()), std::tuple(0U, white, 0U));
    SelectObject(dc, no_canvas);
}

TEST_F(Drawing, AMarkerLacksOneCorner)
{
    for (const auto& [kind, x, y] : {std::tuple(1, 0, 15), {2, 7, 0}, {3, 0, 0}, {0, 7, 15}}) {
        PatBlt(dc, 0, 0, area.right, area.bottom, WHITENESS);
        BvMarker_Create(dc, &area, kind, red, CLR_INVALID, CLR_INVALID);
        EXPECT_EQ(GetPixel(dc, x, y), white) << kind;
        EXPECT_EQ(std::tuple(GetPixel(dc, 0, 7), GetPixel(dc, 3, 7), GetPixel(dc, 7, 8)),
                  std::tuple(RGB(255, 85, 85), red, RGB(170, 0, 0)));
    }
}

TEST_F(Drawing, TextsAreShortenedToAWidth)
{
    const std::tuple<int, int, const char*, const char*> cases[] = {{10, 11, "0123456789", "0123456789"},
                                                                    {8, 11, "01234...", "...56789"},
                                                                    {8, 6, "01...", "...89"},
                                                                    {2, 11, nullptr, nullptr}};
    for (const auto& [characters, buffer_chars, start, end] : cases) {
        for (const auto& [shorten, expected] :
             {std::pair(&BvCalcStringEllipsis, start), {&BvCalcStringEllipsisFromEnd, end}}) {
            std::strcpy(out, "0123456789");
            EXPECT_EQ(shorten(dc, out, buffer_chars, width_of(characters) + 2), expected != nullptr);
            EXPECT_STREQ(out, expected ? expected : "0123456789");
        }
    }
}

TEST_F(Drawing, PathsLoseTheirLeadingFolders)
{
    const std::pair<int, const char*> cases[] = {{27, R"(C:\Data\Projects\Report.txt)"},
                                                 {26, R"(C:\...\Projects\Report.txt)"},
                                                 {24, R"(C...\Projects\Report.txt)"},
                                                 {22, R"(C:\Data\...\Report.txt)"},
                                                 {1, R"(...\Report.txt)"}};
    for (const auto& [characters, expected] : cases) {
        std::strcpy(out, cases[0].second);
        EXPECT_TRUE(BvCalcPathEllipsis(dc, out, width_of(characters)));
        EXPECT_STREQ(out, expected);
    }
    std::strcpy(out, R"(C:\Report.txt)");
    BvCalcPathEllipsis(dc, out, 1);
    EXPECT_STREQ(out, R"(C:\Report.txt)");
}

TEST_F(Drawing, TheDebugBoxIsDrawnOnTheScreen)
{
    BvDebugString("trace", TRUE, 0);
    EXPECT_EQ(GetPixel(ScreenDc(), 300, GetSystemMetrics(SM_CYSCREEN) - 5), RGB(192, 192, 192));
}

} // namespace
} // namespace wrapzo
