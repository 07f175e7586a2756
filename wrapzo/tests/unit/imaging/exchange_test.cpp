#include "tests/support/imaging/image.h"

#include <gmock/gmock.h>

namespace wrapzo::test {
namespace {

using testing::ElementsAre;

BVXCHGFUNCS record_for(BVPIXELTYPE type, DWORD flags, const BVXCHGPARAMS* params = nullptr)
{
    BVXCHGFUNCS record;
    EXPECT_EQ(BvXCHGGetFunctionPointers(type, type, flags, &record, params), S_OK);
    return record;
}

Colour pixel_of(const BVXCHGFUNCS& record, int number = 0)
{
    const auto& [wide, direct] = std::pair(record.pixels[number].wide, record.pixels[number].direct);
    return record.dwFlags & BV_XCHG_WIDE ? Colour{wide.blue, wide.green, wide.red, wide.alpha}
                                         : Colour{direct.blue, direct.green, direct.red, direct.alpha};
}

void set_pixel(BVXCHGFUNCS& record, int number, const Colour& c)
{
    if (record.dwFlags & BV_XCHG_WIDE)
        record.pixels[number].wide = {WORD(c[0]), WORD(c[1]), WORD(c[2]), WORD(c[3])};
    else
        record.pixels[number].direct = {BYTE(c[0]), BYTE(c[1]), BYTE(c[2]), BYTE(c[3])};
}

TEST(Exchange, QualityAndTypesSelectTheFlags)
{
    EXPECT_EQ(record_for(28, 0).dwFlags, 0U);
    EXPECT_EQ(record_for(28, 0x88420E01).dwFlags, 0x420180U);
    EXPECT_EQ(record_for(28, 3).dwFlags, 0x1E0U);
    EXPECT_EQ(record_for(28, 4).dwFlags, 0x1F0U);
    EXPECT_EQ(record_for(28, 0x80000005).dwFlags, 0x80000005U);
    EXPECT_EQ(record_for(23, 0).dwFlags, BV_XCHG_WIDE);

    BVXCHGFUNCS record;
    const BVXCHGPARAMS unknown{.nMode = 20};
    EXPECT_EQ(BvXCHGGetFunctionPointers(28, 33, 0, &record, nullptr), E_INVALIDARG);
    EXPECT_EQ(BvXCHGGetFunctionPointers(28, 28, 0, &record, &unknown), E_NOTIMPL);
    EXPECT_EQ(record.pfnRead, nullptr);
}

TEST(Exchange, EachTypeIsWrittenAndReadWithItsOwnRounding)
{
    struct Case {
        BVPIXELTYPE type;
        std::vector<BYTE> stored;
        Colour read;
    };
    const Colour written{0x4567, 0x89AB, 0xFEDC, 0x9000}; // its grey is 0x99FA
    for (const Case& c : {Case{16, {0x80}, {65535, 65535, 65535, 65535}},
                          {18, {0x80}, {43690, 43690, 43690, 65535}},
                          {19, {0x90}, {0x9999, 0x9999, 0x9999, 65535}},
                          {20, {0x99}, {0x9900, 0x9900, 0x9900, 65535}},
                          {21, {0xFA, 0x99}, {0x99FA, 0x99FA, 0x99FA, 65535}},
                          {25, {0x28, 0x7E}, {0x4000, 0x8800, 0xF800, 65535}},
                          {26, {0x48, 0xFC}, {0x4000, 0x8800, 0xF800, 65535}},
                          {27, {0x45, 0x89, 0xFE}, {0x4500, 0x8900, 0xFE00, 65535}},
                          {29, {0x45, 0x89, 0xFE, 0x90}, {0x4500, 0x8900, 0xFE00, 0x9000}},
                          {30, {0x15, 0x99, 0xB8, 0xBF}, {0x4540, 0x8980, 0xFEC0, 43690}},
                          {31, {0x67, 0x45, 0xAB, 0x89, 0xDC, 0xFE, 0x00, 0x90}, written}}) {
        std::vector<BYTE> bytes(c.stored.size());
        BVXCHGFUNCS record = record_for(c.type, BV_XCHG_WIDE);
        set_pixel(record, 0, written);
        record.pSrc = record.pDst = bytes.data();
        record.pfnWrite(&record);
        EXPECT_EQ(bytes, c.stored) << c.type;
        record.pfnRead(&record);
        EXPECT_EQ(pixel_of(record), c.read) << c.type;
    }
}

TEST(Exchange, FloatsAreLimited)
{
    const float levels[] = {1.5F, -0.2F, std::numeric_limits<float>::quiet_NaN(), 0.5F};
    BVXCHGFUNCS record = record_for(32, 0);
    record.pSrc = reinterpret_cast<const BYTE*>(levels);
    record.pfnRead(&record);
    EXPECT_THAT(pixel_of(record), ElementsAre(65535, 0, 0, 32767));
}

TEST(Exchange, OneBitTurnsWhiteAStepEarlierWhenWrittenSingly)
{
    BYTE bits = 0;
    BVXCHGFUNCS record = record_for(17, 0);
    for (int i = 0; i < 4; ++i)
        set_pixel(record, i, {32768, 32768, 32767, 0});
    record.pDst = &bits;
    record.pfnWrite4(&record);
    record.pfnWrite(&record);
    EXPECT_EQ(bits, 0b0000'1000);
}

TEST(Exchange, ReadsBetweenPixels)
{
    const BYTE rows[] = {0, 0, 0, 100, 100, 100, 40, 40, 40, 200, 200, 200};
    BVXCHGFUNCS record = record_for(27, 3);
    record.pSrc = rows;
    record.lLineOffset = 6;
    record.lFractionX = BV_FIXED_ONE / 2;
    record.lFractionY = BV_FIXED_ONE / 4;
    record.pfnReadBilinear(&record);
    EXPECT_THAT(pixel_of(record), ElementsAre(67, 67, 67, 255));
    record.pfnReadVertical(&record);
    EXPECT_THAT(pixel_of(record), ElementsAre(10, 10, 10, 255));

    record.lFractionY = 0;
    record.lFootprintWidth = record.lFootprintHeight = 2 * BV_FIXED_ONE;
    record.pfnReadShrink(&record);
    EXPECT_THAT(pixel_of(record), ElementsAre(150, 150, 150, 255));

    record.pfnRead2x2(&record);
    EXPECT_THAT(pixel_of(record, 2), ElementsAre(40, 40, 40, 255));
    EXPECT_EQ(record.pSrc, rows + 6);
}

Colour blended(const BVXCHGPARAMS& params, DWORD flags, const Colour& a, const Colour& b)
{
    BVXCHGFUNCS record = record_for(29, flags, &params), group = record, operands = record;
    set_pixel(record, 0, a);
    set_pixel(record, 1, b);
    record.pfnBlend(&record);

    set_pixel(group, 3, a);
    set_pixel(operands, 3, b);
    group.pfnBlend4(&group, &operands);
    EXPECT_EQ(pixel_of(group, 3), params.nMode >= 15 && params.nMode <= 18 ? a : pixel_of(record)) << params.nMode;
    return pixel_of(record);
}

TEST(Blend, EveryModeOnBytes)
{
    const Colour a{200, 100, 40, 255}, b{20, 60, 240, 64}, keyed{12, 18, 130, 7};
    const Colour mixed{110, 80, 140, 160};
    struct Case {
        LONG mode;
        Colour operand, result;
    };
    for (const Case& c : {Case{0, b, b},
                          {1, b, {155, 90, 90, 208}},
                          {2, b, {150, 75, 30, 191}},
                          {3, b, mixed},
                          {4, b, b},
                          {4, keyed, a},
                          {5, b, mixed},
                          {5, keyed, a},
                          {6, b, mixed},
                          {6, keyed, {176, 88, 35, 255}},
                          {7, b, {56, 65, 189, 255}},
                          {7, keyed, a},
                          {8, b, {180, 40, 200, 191}},
                          {9, b, b},
                          {10, b, b},
                          {11, b, {15, 40, 185, 255}},
                          {12, b, {217, 147, 28, 223}},
                          {13, b, {153, 103, 73, 160}},
                          {14, b, {163, 120, 172, 255}},
                          {15, b, {129, 129, 129, 255}},
                          {16, b, a},
                          {17, b, {125, 125, 125, 255}},
                          {18, b, a},
                          {19, {200, 60, 240, 64}, {44, 130, 160, 31}}}) {
        const BVXCHGPARAMS params{
            .nMode = c.mode, .key8 = {10, 20, 130, 0}, .nTolerance8 = 100, .bAmount8 = 128, .bAmount28 = 64};
        EXPECT_EQ(blended(params, BV_XCHG_PRECISE, a, c.operand), c.result) << c.mode;
    }
}

TEST(Blend, RoundingFollowsTheWidthAndTheFlags)
{
    const BVXCHGPARAMS mix{.nMode = BV_BLEND_MIX, .wAmount = 65535, .bAmount8 = 128};
    EXPECT_EQ(blended(mix, 0, {255}, {16})[0], 15 * 7 + 8);
    EXPECT_EQ(blended(mix, BV_XCHG_PRECISE, {255}, {16})[0], 136);
    EXPECT_EQ(blended(mix, BV_XCHG_SECOND_BLENDS, {255}, {16})[0], 135);
    EXPECT_THAT(blended(mix, BV_XCHG_WIDE, {0, 65535}, {65535, 0}), ElementsAre(65534, 0, 0, 0));
    EXPECT_EQ(blended({.nMode = BV_BLEND_ADD, .wAmount = 65535}, BV_XCHG_WIDE, {65000}, {32768})[0], 32231);
    EXPECT_EQ(blended({.nMode = BV_BLEND_THRESHOLD, .wAmount2 = 9}, BV_XCHG_WIDE, {9, 9, 9}, {})[0], 65535);
}

TEST(Blend, TheKeyColourSurvivesInterpolation)
{
    const BVXCHGPARAMS params{.nMode = BV_BLEND_KEY, .key = {1, 2, 3, 0}};
    BVXCHGFUNCS record = record_for(31, 0, &params);
    record.lFractionX = BV_FIXED_ONE / 2;
    set_pixel(record, 1, {100, 100, 100, 100});
    record.pfnKeyBilinear(&record);
    EXPECT_THAT(pixel_of(record), ElementsAre(50, 50, 50, 50));
    set_pixel(record, 2, {1, 2, 3, 9});
    record.pfnKeyBilinear(&record);
    EXPECT_THAT(pixel_of(record), ElementsAre(1, 2, 3, 9));
    record.pfnKeyMask(&record);
    EXPECT_THAT(pixel_of(record), ElementsAre(65535, 65535, 0, 0));
}

} // namespace
} // namespace wrapzo::test
