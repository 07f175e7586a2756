#include "tests/support/imaging/image.h"

#include <gmock/gmock.h>

namespace wrapzo::test {
namespace {

using testing::ElementsAre;

TEST(Fill, CoversTheClippedRectangleOnly)
{
    Image bits(17, 11, 2);
    const RECT rect{3, -5, 10, 1};
    ASSERT_EQ(BvDibSet(bits, nullptr, &rect, 0, 1, 1, 1, 1, 0), S_OK);
    EXPECT_THAT(bits.bytes(), ElementsAre(0, 0, 0, 0, 0x1F, 0xC0, 0, 0));

    Image colour(29, 1, 1);
    BvDibSet(colour, nullptr, nullptr, 0, 1, 0.5F, 0, 0.25F, 0);
    EXPECT_THAT(colour.bytes(), ElementsAre(0, 127, 255, 63));
}

TEST(Pixel, OutsideTheImageIsAnError)
{
    const Image image(28, 2, 2);
    BVDIBPIXEL pixel{};
    EXPECT_EQ(BvDibGetPixel(image, nullptr, 0, 2, 0, &pixel), E_NOTIMPL);
    EXPECT_EQ(BvDibSetPixel(image, nullptr, 0, 0, -1, &pixel), E_INVALIDARG);
}

TEST(Mirror, FlipKeepsTheNibblesBesideTheRectangle)
{
    const Image image(23, 6, 2);
    std::ranges::copy(std::array{0x12, 0x34, 0x56, 0, 0xAB, 0xCD, 0xEF, 0}, image.bytes().begin());
    const RECT rect{1, 0, 5, 2};
    BvDibFlip(image, nullptr, &rect, 0, 0, 0);
    EXPECT_EQ(image.bytes()[0], 0x12);
    BvDibFlip(image, nullptr, &rect, 0, 0, 1);
    EXPECT_THAT(image.bytes(), ElementsAre(0x1B, 0xCD, 0xE6, 0, 0xA2, 0x34, 0x5F, 0));
    EXPECT_EQ(BvDibFlip(Image(30, 1, 1), nullptr, nullptr, 0, 0, 1), E_NOTIMPL);
}

TEST(Mirror, SwapsRedAndBlue)
{
    const Image image(27, 2, 1);
    std::ranges::copy(std::array{1, 2, 3, 4, 5, 6}, image.bytes().begin());
    const RECT rect{1, 0, 9, 9};
    BvDibSwapRB(image, nullptr, &rect, 0);
    EXPECT_THAT(image.bytes().first(6), ElementsAre(1, 2, 3, 6, 5, 4));
    EXPECT_EQ(BvDibSwapRB(Image(31, 1, 1), nullptr, nullptr, 0), E_NOTIMPL);
}

TEST(Fade, WeighsByAmountAndCoverage)
{
    const BVRGBAFLOAT white{1, 1, 1, 1};
    const RECT rect{BV_FIXED_ONE / 2, 0, 2 * BV_FIXED_ONE, BV_FIXED_ONE};
    for (const auto& [type, row] : {std::pair{29, std::vector{126, 254, 0}}, {32, {127, 255, 0}}}) {
        const Image image(type, 3, 1);
        BvDibFadeToColor(image, nullptr, nullptr, 0, &white, 0, 0, 0);
        BvDibFadeToColor(image, nullptr, &rect, 0, &white, 7, 0, BV_DIB_SUBPIXEL);
        EXPECT_EQ(image.levels()[0], row);
    }
    EXPECT_EQ(BvDibFadeToColor(Image(27, 1, 1), nullptr, nullptr, 0, &white, 1, 0, 0), E_NOTIMPL);
}

TEST(Fields, TheOtherFieldIsRebuiltFromItsNeighbours)
{
    for (const BVPIXELTYPE type : {27, 31}) {
        const Image frame(type, {{10}, {200}, {30}, {100}}), target(type, 1, 4);
        BvDibCopyInterlace(target, nullptr, nullptr, 0, frame, nullptr, nullptr, 0, 1, 0);
        EXPECT_EQ(target.levels(), (Rows{{10}, {20}, {30}, {30}}));

        const RECT beyond{0, 0, 9, 9};
        BvDibCopyInterlace(target, nullptr, &beyond, 0, frame, nullptr, &beyond, 0, 0, 0);
        EXPECT_EQ(target.levels(), (Rows{{200}, {200}, {150}, {100}}));
        EXPECT_EQ(target.get(0, 2)[2] >> 8, 150);
        EXPECT_EQ(BvDibCopyInterlace(target, nullptr, &beyond, 0, frame, nullptr, nullptr, 0, 0, 0), E_NOTIMPL);
    }
}

TEST(Fields, MergingTakesWholeRowsOfOneField)
{
    const Image white(17, Rows(3, {255, 255, 255})), target(17, 3, 3);
    ASSERT_EQ(BvDibMergeFields(target, nullptr, 0, white, nullptr, 0, 0, 0), S_OK);
    EXPECT_EQ(target.levels(), (Rows{{0, 0, 0}, {255, 255, 255}, {0, 0, 0}}));
    EXPECT_EQ(BvDibMergeFields(Image(24, 3, 3), nullptr, 0, white, nullptr, 0, 0, 0), E_NOTIMPL);
}

} // namespace
} // namespace wrapzo::test
