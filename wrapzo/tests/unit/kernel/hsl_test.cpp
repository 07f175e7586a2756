#include "kernel/portable/hsl.h"

#include <gtest/gtest.h>

namespace wrapzo {
namespace {

TEST(Hsl, KnownColours)
{
    const std::tuple<std::uint32_t, Hsl, std::uint32_t> cases[] = {
        {0xFFFFFF, {160, 0, 239}, 0xFDFDFD},   {0x0000FF, {0, 240, 120}, 0x0000FF},
        {0x00FF00, {80, 240, 120}, 0x00FF00},  {0xFF00FF, {200, 240, 120}, 0xFF00FF},
        {0xC08040, {140, 120, 120}, 0xBF8040}, {0xC0C0FF, {0, 233, 210}, 0xC0C0FE},
    };
    for (const auto& [color, expected, back] : cases) {
        const Hsl hsl = to_hsl(color);
        EXPECT_EQ(std::tie(hsl.hue, hsl.saturation, hsl.lightness),
                  std::tie(expected.hue, expected.saturation, expected.lightness));
        EXPECT_EQ(to_rgb(hsl), back);
    }
}

TEST(Hsl, OnlyMidGreyIsMoved)
{
    EXPECT_EQ(away_from_mid_grey(0x808080), 0x5F5F5FU);
    EXPECT_EQ(away_from_mid_grey(0x909090), 0x9F9F9FU);
    EXPECT_EQ(away_from_mid_grey(0xC0C0C0), 0xC0C0C0U);
    EXPECT_EQ(away_from_mid_grey(0xC08040), 0xC08040U);
}

} // namespace
} // namespace wrapzo
