#include "kernel/portable/number_text.h"

#include "tests/support/kernel/environments.h"

#include <gtest/gtest.h>

namespace wrapzo {
namespace {

template <typename Number>
std::string shown(Parsed<Number> parsed)
{
    return testing::PrintToString(parsed.value) + '|' + parsed.end + (parsed.is_garbage() ? "|garbage" : "");
}

TEST(NumberText, UnsignedNumbers)
{
    EXPECT_EQ(shown(parse_unsigned("  1,234x", ",")), "1234|x");
    EXPECT_EQ(shown(parse_unsigned("1<>000<>", "<>")), "1000|<>");
    EXPECT_EQ(shown(parse_unsigned("12", "")), "12|");
    EXPECT_EQ(shown(parse_unsigned("18446744073709551617", ",")), "1|");
    EXPECT_EQ(shown(parse_unsigned("0 x", ",")), "0| x");
    EXPECT_EQ(shown(parse_unsigned("+5", ",")), "0|+5|garbage");
    EXPECT_EQ(shown(parse_hexadecimal(" 0X1Fg")), "31|g");
    EXPECT_EQ(shown(parse_hexadecimal("1f")), "31|");
}

TEST(NumberText, SignedNumbersAndFractions)
{
    EXPECT_EQ(shown(parse_signed("(12)", english.separators)), "-12|)");
    EXPECT_EQ(shown(parse_signed("(-12", english.separators)), "-12|");
    EXPECT_EQ(shown(parse_signed(" -5.000.000.000,9 a", foreign.separators)), "-5000000000| a");
    EXPECT_EQ(shown(parse_signed("99999999999999999999", english.separators)), "9223372036854775807|");
    EXPECT_EQ(shown(parse_signed("-", english.separators)), "0|-|garbage");
    EXPECT_EQ(shown(parse_double("1.234,5e3 next", foreign.separators)), "1234.5| next");
    EXPECT_EQ(shown(parse_double(" abc", english.separators)), "0|abc|garbage");
    EXPECT_EQ(shown(parse_signed((std::string(62, '0') + "789").c_str(), english.separators)), "7|89");
}

TEST(NumberText, RoundsHalfUpOnTheMagnitude)
{
    const std::tuple<double, int, const char*> cases[] = {
        {-0.004, 2, "0.00"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.999, 2, "1.00"},
        {1.0625, 3, "1.063"},
        {0.5, 20, "0.500000000"},
        {1e15, 1, "1000000000000000.0"},
    };
    for (const auto& [value, decimals, expected] : cases) {
        FixedText<64> out;
        append_rounded(out, value, decimals);
        EXPECT_STREQ(out.c_str(), expected);
    }
}

} // namespace
} // namespace wrapzo
