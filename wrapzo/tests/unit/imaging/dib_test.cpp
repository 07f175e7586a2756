#include "tests/support/imaging/image.h"

#include <gmock/gmock.h>

namespace wrapzo::test {
namespace {

using testing::ElementsAre;

TEST(Dib, EveryTypeIsRecognisedFromItsOwnHeader)
{
    for (BVPIXELTYPE type = 16; type <= 32; ++type) {
        const Image image(type, 3, 2);
        EXPECT_EQ(BvGetPixelType(image), type);
        EXPECT_FALSE(BvVideo_IsCompressed(image));
    }
    EXPECT_EQ(Image(27, 3, 2)->biSizeImage, 24U);
    EXPECT_EQ(Image(24, 1, 1)->biClrUsed, 255U);
    EXPECT_EQ(Image(18, 1, 1)->biClrUsed, 3U);
}

TEST(Dib, ForeignHeadersAreClassified)
{
    struct Case {
        WORD bits;
        DWORD compression;
        std::array<DWORD, 3> masks;
        BVPIXELTYPE type;
        bool is_compressed;
    };
    constexpr DWORD run_length = 1;
    for (const Case& c : {Case{24, run_length, {}, 27, true},
                          {16, BI_BITFIELDS, {0x7C00, 0x03E0, 0x001F}, 25, false},
                          {32, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF}, 28, false},
                          {24, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF}, 0, true},
                          {16, BI_BITFIELDS, {0xF00, 0xF0, 0xF}, 0, true},
                          {24, BV_BI_GREY, {}, 0, true},
                          {2, BI_RGB, {}, 0, true}}) {
        const struct {
            BITMAPINFOHEADER header;
            std::array<DWORD, 3> masks;
        } info{{.biSize = 40, .biBitCount = c.bits, .biCompression = c.compression}, c.masks};
        EXPECT_EQ(BvGetPixelType(&info.header), c.type) << c.bits;
        EXPECT_EQ(BvVideo_IsCompressed(&info.header), c.is_compressed) << c.bits;
    }
}

TEST(Dib, TypesAreDescribed)
{
    DWORD compression, masks[3];
    BVPIXELFORMAT format;
    EXPECT_EQ(BvPixelTypeToBitAttribs(30, &compression, &format, sizeof format, masks), 32);
    EXPECT_THAT(masks, ElementsAre(0x3FF00000, 0x000FFC00, 0x000003FF));
    EXPECT_THAT((std::bit_cast<std::array<int, 16>>(format)),
                ElementsAre(64, -1, 0, -1, 0, 0, 0, 0x3FF00000, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(BvPixelTypeToBitAttribs(20, nullptr, &format, 63, nullptr), 0);

    BYTE bits[4] = {1, 1, 1, 1};
    EXPECT_EQ(BvGetPixelBitsPerChannel(15, bits), 0);
    EXPECT_THAT(bits, ElementsAre(0, 0, 0, 0));
}

TEST(Dib, ImpossibleImagesAreRefused)
{
    const RGBQUAD palette[257]{};
    BITMAPINFOHEADER* dib = nullptr;
    EXPECT_EQ(BvDibAlloc(&dib, 28, 65536, 16384, nullptr, 0, 0), E_INVALIDARG);
    EXPECT_EQ(BvDibAlloc(&dib, 32, 0x7FFFFFFF, 0x7FFFFFFF, nullptr, 0, 0), E_INVALIDARG);
    EXPECT_EQ(BvDibAlloc(&dib, 28, -1, -1, nullptr, 0, 0), E_INVALIDARG);
    EXPECT_EQ(BvDibAlloc(&dib, 24, 1, 1, palette, 257, 0), E_INVALIDARG);
    EXPECT_EQ(BvDibAlloc(&dib, 33, 1, 1, nullptr, 0, 0), E_INVALIDARG);
    EXPECT_EQ(dib, nullptr);
}

TEST(Palette, AnIndexWithoutAnEntryIsBlack)
{
    const Image image(24, 4, 1, {{9, 9, 9, 0}});
    std::ranges::fill(image.bytes(), 1);
    EXPECT_THAT(image.get(0, 0), ElementsAre(0, 0, 0, 65535));
}

TEST(Palette, ColoursGoToTheNearestEntryAndTheFirstOfEquals)
{
    std::vector<RGBQUAD> palette(256);
    palette[7] = palette[8] = {0, 0, 255, 0};
    palette[255] = {255, 255, 255, 0};
    Image image(24, 3, 1, palette);
    image.set(0, 0, {3000, 3000, 3000, 0});
    image.set(1, 0, {3000, 3000, 60000, 0});
    image.set(2, 0, {50000, 50000, 50000, 0});
    EXPECT_THAT(image.bytes().first(3), ElementsAre(0, 7, 255));
}

TEST(Palette, FewColoursAreChosenExactlyAndOtherEntriesStay)
{
    const Image picture(27, {{0, 128, 255}});
    const Image target(23, 1, 1, std::vector<RGBQUAD>(4, {1, 2, 3, 0}));
    ASSERT_EQ(BvDibQuantizePalette(target, picture, nullptr, nullptr, 0, 0), S_OK);
    const RGBQUAD* chosen = target.palette();
    EXPECT_THAT((std::array{chosen[0].rgbRed, chosen[1].rgbRed, chosen[2].rgbRed, chosen[3].rgbRed}),
                ElementsAre(0, 128, 248, 3));
    EXPECT_EQ(BvDibQuantizePalette(picture, picture, nullptr, nullptr, 0, 0), E_NOTIMPL);
}

TEST(Palette, TheSearchEndsWhenNoBoxesFit)
{
    Image hues(27, 32, 1);
    for (int x = 0; x < 32; ++x)
        hues.set(x, 0, {0, (31 - x) << 11, x << 11, 0});
    const Image target(23, 1, 1, std::vector<RGBQUAD>(16));
    ASSERT_EQ(BvDibQuantizePalette(target, hues, nullptr, nullptr, 0, 0), S_OK);
    EXPECT_EQ(target.palette()[15].rgbRed, 15 * 8);
}

} // namespace
} // namespace wrapzo::test
