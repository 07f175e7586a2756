#include "wrapzo/colours.h"

#include <gmock/gmock.h>

namespace {

using testing::FieldsAre;

TEST(LegalColours, HotColoursAreFoundAndMadeLegal)
{
    for (const auto& [check, correct] : {std::pair{&HotCheckNTSCYIQ, &HotCheckNTSCYIQReturn},
                                         {&HotCheckNTSCYUV, &HotCheckNTSCYUVReturn},
                                         {&HotCheckPALYUV, &HotCheckPALYUVReturn}}) {
        BVRGBAFLOAT white{1, 1, 1, 0.5F}, yellow{0, 1, 1, 0.5F};
        EXPECT_FALSE(correct(&white));
        EXPECT_THAT(white, FieldsAre(1, 1, 1, 0.5F));

        EXPECT_TRUE(check(&yellow));
        EXPECT_TRUE(correct(&yellow));
        EXPECT_FALSE(check(&yellow));
        EXPECT_NEAR(yellow.blue, 0.135, 0.015);
        EXPECT_NEAR(yellow.red, 0.91, 0.01);
        EXPECT_EQ(yellow.alpha, 0.5F);
    }
}

TEST(Hsl, KnownColours)
{
    BVHSL hsl;
    const BVRGBA red{0, 0, 255, 255};
    BVRGBA_To_BVHSL(&hsl, &red);
    EXPECT_THAT(hsl, FieldsAre(1, 1, 0.5, 1));
    const BVRGBAFLOAT grey{0.25F, 0.25F, 0.25F, 0};
    BVRGBAFLOAT_To_BVHSL(&hsl, &grey);
    EXPECT_THAT(hsl, FieldsAre(0, 0, 0.25, 0));

    BVRGBA colour{};
    const BVHSL cyan{0.5, 1, 0.5, 1}, no_hue{2, 1, 0.5, 0};
    BVHSL_To_BVRGBA(&colour, &cyan);
    EXPECT_THAT(colour, FieldsAre(255, 255, 0, 255));
    BVHSL_To_BVRGBA(&colour, &no_hue);
    EXPECT_THAT(colour, FieldsAre(255, 255, 0, 0));
}

TEST(Hsl, EverySectorComesBack)
{
    std::array<WORD, 3> levels{1000, 30000, 65000};
    do {
        const BVDIBPIXEL colour{levels[0], levels[1], levels[2], 65535};
        BVHSL hsl;
        BVDIBPIXEL back{};
        BVDIBPIXEL_To_BVHSL(&hsl, &colour);
        BVHSL_To_BVDIBPIXEL(&back, &hsl);
        EXPECT_THAT((std::array<double, 3>{1.0 * back.blue, 1.0 * back.green, 1.0 * back.red}),
                    testing::Pointwise(testing::DoubleNear(1), levels));
    } while (std::ranges::next_permutation(levels).found);
}

} // namespace
