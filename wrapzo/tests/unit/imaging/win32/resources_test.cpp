#include "tests/support/imaging/image.h"
#include "wrapzo/language.h"

#include <gtest/gtest.h>

namespace wrapzo::test {
namespace {

TEST(Png, ResourcesOfBothTypesAreFound)
{
    HBVLANG language = nullptr;
    ASSERT_EQ(BvLang_Open(&language, GetModuleHandleA(nullptr), 0, 0), S_OK);
    for (const char* name : {static_cast<const char*>(MAKEINTRESOURCEA(7)), "SWATCH"}) {
        const Image image(BvLoadResourcePngDib(language, name));
        ASSERT_EQ(BvGetPixelType(image), BV_PIXEL_RGB24);
        EXPECT_EQ(image.levels(), Rows(2, {20, 20, 20}));
    }
    BITMAPINFOHEADER* dib = nullptr;
    EXPECT_EQ(BvLoadPngDib(language, MAKEINTRESOURCEA(8), 0, &dib), BV_E_FILE_CORRUPT);
    EXPECT_EQ(BvLoadPngDib(language, MAKEINTRESOURCEA(9), 0, &dib), BV_E_RESOURCE_MISSING);
    BvLang_Close(language);
}

TEST(Dib, FormatsAreNamed)
{
    char text[32];
    BvVideo_GetFormatText(BI_BITFIELDS, text, 8);
    EXPECT_STREQ(text, "RGB (bi");
    BvVideo_GetFormatText(0x32595559, text, sizeof text);
    EXPECT_STREQ(text, "YUY2");
    BvVideo_GetAttribsTextEx(Image(BV_PIXEL_RGB24, 1920, 2), 0, text, 0, 0);
    EXPECT_STREQ(text, "1920x2x24");
}

} // namespace
} // namespace wrapzo::test
