#include "kernel/portable/formatter.h"

#include "tests/support/kernel/environments.h"

#include <gmock/gmock.h>

namespace wrapzo {
namespace {

template <typename... Arguments>
std::string in(const TextEnvironment& environment, const std::string& format, Arguments... arguments)
{
    FixedText<4096> out;
    append_printf(out, environment, format.c_str(), arguments...);
    return out.c_str();
}

TEST(Formatter, NumbersFollowTheLocaleWhereAsked)
{
    EXPECT_EQ(in(english, "$d %d $u $i", 1234567, 1234567, -1, -1000), "1,234,567 1234567 4,294,967,295 -1,000");
    EXPECT_EQ(in(foreign, "$.2f %.2f $g %g %.1e", 1234.5, 1234.5, 1234.5, 1.5e20, 1234.5),
              "1.234,50 1234,50 1234,5 1.5e+20 1.2e+03");
    EXPECT_EQ(in(english, "[$8d] [$-8d] $x %#o %04X %hd", 1234, 1234, 0x12345, 8, 0xAB, 0x1FFFF),
              "[    1,234] [1,234    ] 12345 010 00AB -1");
    EXPECT_EQ(in(foreign, "%.2z $.1z %.0z %5.2z $z", -12345, 123456, 7, 7, 1000), "-123,45 12.345,6 7    07 1.000");
    EXPECT_EQ(in(foreign, "$(1234567) $(-1234.50) $(1,234) $(12x) $(-)"), "1.234.567 -1.234,50 1,234 $(12x) -");
}

TEST(Formatter, SixtyFourBitsAreTakenWhateverTheWidth)
{
    constexpr long long big = 5'000'000'000;
    EXPECT_EQ(in(english, "%I64d %12I64d $llu %I64x %d", -big, big, big, big, 7),
              "-5000000000   5000000000 5,000,000,000 12a05f200 7");
}

TEST(Formatter, TextsArePaddedAndLimited)
{
    EXPECT_EQ(in(english, "[%5s] [%-5s] [%.2s] [%c%3c] [%ls] [%s]", "ab", "ab", "abc", 'x', 'y', u"wide", nullptr),
              "[   ab] [ab   ] [ab] [x  y] [wide] []");
    EXPECT_EQ(in(english, "%s.", std::string(3000, 'x').c_str()), std::string(1024, 'x') + '.');
}

TEST(Formatter, TokensAndEscapes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"$(AppName)!", "100%s $d App!"},
        {"$(NoSuchToken) $() $(AppName", "$(NoSuchToken) $() $(AppName"},
        {"$(" + std::string(300, 'x') + ")$$", "$(" + std::string(300, 'x') + ")$"},
        {"%% $$ $%", "% $ %"},
        {"%* %, $: %!: %!. %!, %&: $&.", ", ; h w n d m b"},
        {"%!x%&%%%!", "x%"},
        {"Cost: $5", "Cost: %5"},
        {"$", "%"},
        {"\x81%d\x81", "\x81%d\x81"},
    };
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(in(foreign, format), expected);
}

TEST(Formatter, HostileConversionsAreCopiedOrBounded)
{
    EXPECT_EQ(in(english, "%nd $Recycle %1$s %pd %d", 7), "%nd $Recycle %1$s %pd 7");
    EXPECT_EQ(in(english, "%" + std::string(300, '0') + "d", 7), "%" + std::string(300, '0') + "d");
    EXPECT_EQ(in(english, "%999d", 7), std::string(998, ' ') + '7');
    EXPECT_EQ(in(english, "%99999999999d", 7).size(), 1024U);
    EXPECT_THAT(in(english, "%f", 1e300), testing::MatchesRegex("1[0-9]{300}\\.000000"));
}

TEST(Formatter, BoundArgumentsServeNoConversionBeyondThemOrOfAnotherKind)
{
    EXPECT_EQ(in(english, "%s%s%s%s%s%s", "a"), "a%s%s%s%s%s");
    EXPECT_EQ(in(english, "%I64d%s", "a"), "%I64da");
    EXPECT_EQ(in(english, "%d %f %c %s.", 7, 8), "7 %f \b %s.");
    EXPECT_EQ(in(english, "%d %ls %s", "a", u"b"), "%d %ls a");
    EXPECT_EQ(in(english, "%d,%d %I64d", 5'000'000'000LL, 1, 2), "705032704,1 8589934593");
    EXPECT_EQ(in(english, "%g %d %d", 0.5, 0.5), "0.5 0 1071644672");
}

TEST(Formatter, AResultIsCutToItsBufferButNotWithinACharacter)
{
    char buffer[9] = "########";
    TextSink out(buffer, 6);
    append_printf(out, foreign, "$(AppName)%d", 1);
    EXPECT_EQ(std::string(buffer, 8), std::string("100%s\0##", 8));
    EXPECT_TRUE(out.was_cut());

    FixedText<3> two;
    append_printf(two, foreign, "a\x81\x40z");
    EXPECT_STREQ(two.c_str(), "a");
}

TEST(Formatter, WithoutArgumentsConversionsStay)
{
    const std::pair<const char*, const char*> cases[] = {
        {"100% size", "100% size"},
        {"%TEMP%\\$(AppName)", "%TEMP%\\100%s $d App"},
        {"\\\\host\\C$\\$WORK", "\\\\host\\C$\\$WORK"},
        {"%s $d %% $$ %*", "%s $d % $ ."},
        {"100% 50%% $$ %!. $(AppName)", "100% 50% $ . 100%s $d App"},
        {"C:\\Sale 100% $$", "C:\\Sale 100% $"},
    };
    for (const auto& [text, expected] : cases) {
        FixedText<100> out;
        append_expanded(out, english, text);
        EXPECT_STREQ(out.c_str(), expected);
    }
}

} // namespace
} // namespace wrapzo
