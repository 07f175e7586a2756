#include "convers/charset.h"
#include "convers/layout.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(Charset, ANameSelectsTheFirstSetThatItBegins)
{
    EXPECT_EQ(charset_code("a"), Charset::iso);
    EXPECT_EQ(charset_code("at"), Charset::ibm_pc);
    EXPECT_EQ(charset_code("ata"), Charset::atari);
    EXPECT_EQ(charset_code("atarix"), std::nullopt);
    EXPECT_EQ(charset_list(), "iso-8859-1, ansi, 8bit\rdumb, ascii, none, us\rtex\ribm7bit, 7bit, commodore, c64, "
                              "digicom\rroman8\ribmpc, pc, at, xt\ratari\rbinary, image\r");
}

TEST(Charset, Converts)
{
    using enum Charset;
    const struct {
        Charset from, to;
        std::string_view text, result;
    } cases[] = {
        {iso, dumb, "Gr\374\337e \304RGER \304pfel GR\334 \351", "Gruesse AERGER Aepfel GRUE \351"},
        {iso, dumb, "\374", "uE"},
        {dumb, iso, "Gruesse", "Gruesse"},
        {iso, tex, "Gr\374\337e", "Gr\"u\"se"},
        {tex, iso, "\"a \\\"a \"x\"", "\344 a \"x\""},
        {german_7bit, iso, "[\\]~{|}", "\304\326\334\337\344\366\374"},
        {iso, ibm_pc, "\310\311\337", "\310\x90\xE1"},
        {atari, iso, "\x9E\x90\x81", "\337\311\374"},
        {roman8, iso, "\xCF\xA1", "\374\300"},
        {iso, binary, "\374", "\374"},
        {binary, iso, "\x81", "\x81"},
    };
    for (const auto& [from, to, text, result] : cases)
        EXPECT_EQ(charset_conv(from, to, text), result);
}

TEST(Layout, DurationsChangeTheirUnitBeforeTheThirdDigit)
{
    const std::pair<int, std::string_view> cases[] = {{99, "99s"},  {100, "1m"},     {5999, "99m"},
                                                      {6000, "1h"}, {359999, "99h"}, {360000, "4d"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(cvs_shorttime(seconds), text);
    EXPECT_EQ(cvs_uptime(59), "59 seconds.");
    EXPECT_EQ(cvs_uptime(86405), "1 days, 0 hours, 0 minutes, 5 seconds.");
}

TEST(Layout, WrappingLeavesTheLastColumnFreeAndSplitsNoWord)
{
    EXPECT_EQ(cvs_wrap("<a>:", "one   two three", 13), "<a>: one two\r    three\r");
    EXPECT_EQ(cvs_wrap("<a>:", "one two", 12), "<a>: one\r    two\r");
    EXPECT_EQ(cvs_wrap("<a>:", "unbreakable x", 8), "<a>: unbreakable\r    x\r");
}

} // namespace
} // namespace kelo
