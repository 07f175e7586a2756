#include "tests/support/imaging/image.h"

#include <gmock/gmock.h>

#include <random>

namespace wrapzo::test {
namespace {

constexpr LONG one = BV_FIXED_ONE;

std::array<LONG, 4> edges(const RECT& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

TEST(Copy, EveryTypeConvertsToEveryOtherAsSinglePixelsDo)
{
    std::minstd_rand random;
    std::vector<RGBQUAD> palette(16);
    for (RGBQUAD& entry : palette)
        entry = {BYTE(random()), BYTE(random()), BYTE(random()), 0};
    const auto level = [&] { return static_cast<int>(random() % 65536); };

    for (BVPIXELTYPE from = 16; from <= 32; ++from) {
        Image source(from, 7, 1, palette);
        for (int x = 0; x < 7; ++x)
            source.set(x, 0, {level(), level(), level(), level()});
        for (BVPIXELTYPE to = 16; to <= 32; ++to) {
            if (from == 32 && (to == 28 || to == 29 || to == 32))
                continue; // these do not pass through a working pixel
            Image copied(to, 9, 1, palette), expected(to, 9, 1, palette);
            const RECT inner{1, 0, 8, 1};
            ASSERT_EQ(copied.copy_from(source, 4, &inner), S_OK);
            for (int x = 0; x < 7; ++x)
                expected.set(x + 1, 0, source.get(x, 0));
            EXPECT_THAT(copied.bytes(), testing::ElementsAreArray(expected.bytes())) << from << " to " << to;
        }
    }
}

TEST(Copy, PixelsSmallerThanAByteLandRightAtAnyAlignment)
{
    const Image source(BV_PIXEL_GREY4, Rows{{17, 34, 51, 68, 85, 102}});
    for (const auto& [to_x, from_x, width] : {std::array{2, 0, 4}, {2, 0, 3}, {1, 0, 4}, {0, 1, 4}, {1, 1, 3}}) {
        Image target(BV_PIXEL_GREY4, 6, 1);
        const RECT to{to_x, 0, to_x + width, 1}, from{from_x, 0, from_x + width, 1};
        target.copy_from(source, 0, &to, &from);
        std::vector<int> expected(6);
        std::copy_n(source.levels()[0].begin() + from_x, width, expected.begin() + to_x);
        EXPECT_EQ(target.levels()[0], expected) << width << " from " << from_x << " to " << to_x;
    }
}

TEST(Copy, TheSpareBitOf555PixelsIsCleared)
{
    Image source(BV_PIXEL_RGB555, 18, 1), target(BV_PIXEL_RGB555, 18, 1);
    std::vector<BYTE> expected;
    for (BYTE& byte : source.bytes()) {
        byte = 0xFF - expected.size();
        expected.push_back(expected.size() % 2 ? byte & 0x7F : byte);
    }
    target.copy_from(source, 0);
    EXPECT_THAT(target.bytes(), testing::ElementsAreArray(expected));
}

TEST(Copy, FloatsBecomeBytesDirectly)
{
    Image floats(32, 1, 1), bytes(29, 1, 1);
    std::ranges::copy(std::bit_cast<std::array<BYTE, 16>>(std::array{0.999F, 2.0F, -1.0F, 0.5F}),
                      floats.bytes().begin());
    bytes.copy_from(floats, 0);
    EXPECT_THAT(bytes.bytes(), testing::ElementsAre(254, 255, 0, 127));
}

TEST(Copy, AnImageWithoutATypeIsAnError)
{
    Image target(28, 1, 1), odd(28, 1, 1);
    odd->biBitCount = 7;
    EXPECT_EQ(target.copy_from(odd, 0), E_NOTIMPL);
}

TEST(Copy, RectanglesAreClippedAsAPair)
{
    const Image large(28, 100, 100), small(28, 10, 10);
    const RECT to{-20, 0, 80, 200}, from{0, -10, 10, 10}, outside{10, 0, 20, 10};
    RECT to_out, from_out, trim;
    BvDibPrepareRects(large, &to_out, &to, small, &from_out, &outside, &trim);
    EXPECT_EQ(edges(to_out), edges({}));

    const RECT taller{to.left, -100, to.right, 100};
    BvDibPrepareRects(large, &to_out, &taller, small, &from_out, &from, &trim);
    EXPECT_EQ(edges(to_out), edges({0, 0, 80, 100}));
    EXPECT_EQ(edges(from_out), edges({2, 0, 10, 10}));
    EXPECT_EQ(edges(trim), edges({2, 10, 0, 0}));
}

TEST(Copy, OverlappingRowsMoveWhole)
{
    Image image(27, {{1}, {2}, {3}, {4}});
    const RECT upper{0, 0, 1, 3}, lower{0, 1, 1, 4};
    image.copy_from(image, 0, &lower, &upper);
    EXPECT_EQ(image.levels(), (Rows{{1}, {1}, {2}, {3}}));
    image.copy_from(image, 0, &upper, &lower);
    EXPECT_EQ(image.levels(), (Rows{{1}, {2}, {3}, {3}}));
}

TEST(Copy, ScalingPicksOrInterpolatesByQuality)
{
    const Image source(27, {{0, 100}, {40, 200}});
    Image target(27, 3, 3);
    target.copy_from(source, 2);
    EXPECT_EQ(target.levels(), (Rows{{0, 0, 100}, {40, 40, 200}, {40, 40, 200}}));
    target.copy_from(source, 3);
    EXPECT_EQ(target.levels(), (Rows{{0, 50, 100}, {20, 85, 150}, {40, 120, 200}}));
}

TEST(Copy, SoftEdgesContinueAcrossClipping)
{
    const Image white(27, Rows(2, std::vector(6, 255)));
    Image target(27, 5, 2);
    const RECT over_the_left{-1, 0, 5, 2};
    target.copy_from(white, 2 | BV_DIB_SOFT_LEFT | BV_DIB_SOFT_WIDTH(3), &over_the_left);
    EXPECT_EQ(target.levels()[0], (std::vector{128, 192, 255, 255, 255}));

    Image other(27, 6, 2);
    other.copy_from(white, 2 | BV_DIB_SOFT_TOP | BV_DIB_SOFT_WIDTH(1));
    EXPECT_EQ(other.levels(), (Rows{std::vector(6, 128), std::vector(6, 255)}));
}

TEST(Copy, PartlyCoveredPixelsAreMixedUnlessEdgesAreHard)
{
    struct Case {
        BVPIXELTYPE type;
        DWORD flags;
        std::vector<int> row;
    };
    const RECT between{one / 4, 0, one * 11 / 4, one};
    for (const Case& c : {Case{27, 0, {149, 200, 149, 0}},
                          {31, 0, {150, 200, 150, 0}},
                          {29, 0, {149, 200, 149, 0}},
                          {32, BV_DIB_BICUBIC, {150, 200, 150, 0}},
                          {29, BV_DIB_HARD_EDGES, {200, 200, 200, 0}}}) {
        Image target(c.type, 4, 1);
        target.copy_from(Image(c.type, Rows{{200}}), 3 | BV_DIB_SUBPIXEL | c.flags, &between);
        EXPECT_EQ(target.levels()[0], c.row) << c.type;
    }
}

TEST(Scale, ShrinkingAveragesOnRequest)
{
    const Image source(29, {{0, 11, 100, 120}, {20, 31, 140, 162}});
    Image halved(29, 2, 1), narrowed(29, 2, 2), flattened(29, 4, 1);
    halved.copy_from(source, 3);
    EXPECT_EQ(halved.levels(), (Rows{{0, 120}}));
    for (const DWORD filter : {0U, BV_DIB_BICUBIC}) {
        for (Image* target : {&halved, &narrowed, &flattened})
            target->copy_from(source, 3 | BV_DIB_AVERAGE | filter);
        EXPECT_EQ(halved.levels(), (Rows{{15, 130}}));
        EXPECT_EQ(narrowed.levels(), (Rows{{5, 110}, {25, 151}}));
        EXPECT_EQ(flattened.levels(), (Rows{{10, 21, 120, 141}}));
    }
}

TEST(Scale, BicubicOvershootIsLimited)
{
    for (const BVPIXELTYPE type : {29, 32}) {
        Image target(type, 8, 1);
        target.copy_from(Image(type, {{0, 0, 255, 255}}), 3 | BV_DIB_BICUBIC);
        EXPECT_EQ(target.levels()[0], (std::vector{0, 0, 0, 51 + (type == 29), 203, 255, 255, 255})) << type;
    }
}

TEST(Scale, BicubicTapsReachPastTheSourceRectangle)
{
    const std::vector<BYTE> source{100, 100, 100, 100, 0, 0, 0, 0, 255, 255, 255, 255, 100, 100, 100, 100};
    const SIZE size{4, 1};
    const RECT middle{1, 0, 3, 1};
    std::vector<BYTE> target(16);
    BvDibScale_BiCubic(target.data(), &size, 16, nullptr, source.data(), &size, 16, &middle, 4, 0, 0);
    EXPECT_THAT(target,
                testing::ElementsAreArray({2, 2, 2, 2, 48, 48, 48, 48, 212, 212, 212, 212, 241, 241, 241, 241}));
}

// The steps out of a partly covered first pixel and into a partly covered last one are shortened by what the
// rectangle leaves out, so that the samples still run from the first source corner to the last.
TEST(Scale, PlacedBetweenPixelsTheSamplesStillReachBothCorners)
{
    const std::vector<BYTE> source{0, 0, 0, 0, 90, 90, 90, 90, 180, 180, 180, 180};
    const SIZE source_size{3, 1}, target_size{7, 1};
    const RECT from_half_to_a_quarter{one / 2, 0, 6 * one + one / 4, one};
    using Case = std::pair<BOOL, std::vector<int>>;
    for (const auto& [hard_edges, row] :
         {Case{1, {0, 18, 56, 94, 132, 170, 179}}, Case{0, {21, 18, 56, 94, 132, 170, 74}}}) {
        std::vector<BYTE> target(4 * target_size.cx, 40);
        EXPECT_EQ(BvDibScale_BilinearSubPixel(target.data(), &target_size, 4 * target_size.cx, &from_half_to_a_quarter,
                                              source.data(), &source_size, 4 * source_size.cx, nullptr, 4, 0,
                                              hard_edges),
                  S_OK);
        std::vector<int> levels;
        for (std::size_t i = 0; i < target.size(); i += 4)
            levels.push_back(target[i]);
        EXPECT_EQ(levels, row) << hard_edges;
    }
}

TEST(Scale, GeometryStretchesTheClippedSource)
{
    const SIZE dst_size{10, 10}, src_size{4, 4};
    const RECT to{-8 * one, 0, 8 * one, 4 * one}, from{0, 0, 9 * one, 4 * one};
    BVSCALEPARAM param;
    ASSERT_TRUE(BvPrepareSubpixelParam(&param, nullptr, &dst_size, 0, &to, nullptr, &src_size, 0, &from));
    EXPECT_EQ(edges(param.rcSrcUsed), edges({2 * one, 0, 4 * one, 4 * one}));
    EXPECT_EQ(param.lScaleX, one / 4);
    EXPECT_EQ(param.lEdgeStepX, one / 7);

    const RECT sliver{0, 0, one - 1, one};
    EXPECT_FALSE(BvPrepareSubpixelParam(&param, nullptr, &dst_size, 0, &sliver, nullptr, &src_size, 0, nullptr));
}

TEST(Scale, AnImageTooWideForThePositionsIsRefused)
{
    EXPECT_EQ(Image(29, 131072, 1).copy_from(Image(29, 2, 1), 3), E_INVALIDARG);
}

} // namespace
} // namespace wrapzo::test
