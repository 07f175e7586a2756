#include "kernel/portable/position_text.h"

#include "tests/support/kernel/environments.h"

#include <gtest/gtest.h>

namespace wrapzo {
namespace {

constexpr std::int64_t second = 10'000'000;

_bvposfmt format_of(int type, std::int64_t offset = 0)
{
    return {type, 44'100, 25, 120, offset, 0, 4, 480};
}

std::string shown(const _bvposfmt& format, std::int64_t time, std::uint32_t flags = 0,
                  const TextEnvironment& environment = english)
{
    FixedText<100> out;
    append_position(out, environment, format, time, default_pattern(format.type, flags & BV_TIME_SHORT), flags);
    return out.c_str();
}

std::int64_t parsed(const _bvposfmt& format, const std::string& text, std::uint32_t flags = 0)
{
    return parse_position(text.c_str(), english.separators, format, flags).value;
}

TEST(PositionText, EveryFormatShowsATimeAndReadsItBack)
{
    const std::tuple<int, const char*, const char*> cases[] = {
        {BV_POS_SAMPLES, "161,485,380", "161,485,380"},
        {BV_POS_CLOCK, "01:01:01.800", "01:01:01"},
        {BV_POS_SECONDS, "3,661.800", "3,661"},
        {BV_POS_CLOCK_AND_FRAMES, "01:01:01.20", "01:01:01"},
        {BV_POS_FRAMES, "91,545.000", "91,545"},
        {BV_POS_MEASURES, "1,831.4.288", "1,831.4"},
        {BV_POS_SMPTE_NON_DROP, "01:00:58:04", "01:00:58:04"},
        {BV_POS_SMPTE_30, "01:01:01:24", "01:01:01:24"},
        {BV_POS_SMPTE_DROP, "01:01:01;24", "01:01:01;24"},
        {BV_POS_SMPTE_EBU, "01:01:01:20", "01:01:01:20"},
        {BV_POS_SMPTE_FILM, "01:01:01:19", "01:01:01:19"},
        {BV_POS_NANO_TIME, "36,618,000,000", "36,618,000,000"},
        {BV_POS_MICROSECONDS, "3,661,800,000", "3,661,800,000"},
        {BV_POS_MEASURES_FROM_ZERO, "1,830.3.288", "1,830.3"},
        {BV_POS_BEATS, "7,323.600", "7,323"},
        {BV_POS_FEET_16MM, "2,288+25", "2,288+25"},
        {BV_POS_FEET_35MM, "5,721+9", "5,721+9"},
        {BV_POS_CD, "01:01:01:60", "01:01:01"},
        {99, "36,618,000,000", "36,618,000,000"},
    };
    constexpr std::int64_t time = 36'618'000'000;
    for (const auto& [type, text, short_text] : cases) {
        const _bvposfmt format = format_of(type);
        EXPECT_EQ(shown(format, time), text);
        EXPECT_EQ(shown(format, time, BV_TIME_SHORT), short_text);
        if (type == BV_POS_BEATS) {
            EXPECT_EQ(parsed(format, text), 0);
            continue;
        }
        EXPECT_EQ(shown(format, parsed(format, text)), text);
        EXPECT_EQ(shown(format, parsed(format, short_text, BV_TIME_SHORT), BV_TIME_SHORT), short_text);
    }
}

TEST(PositionText, AThousandsSeparatorPartsFieldsUnlessThereAreNumbersToSpare)
{
    // Here "." groups thousands too.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"1.831.4.288", "1,831.4.288", ""}, {"1.002.003.1.000", "1,002,003.1.000", ""},
        {"7.002.120", "7.2.120", ""},       {"7.2.120.5", "7.2.120", ".5"},
        {"7:002:120:5", "7.2.120", ":5"},   {"1234.002.120.5", "1,234.2.120", ".5"},
    };
    const _bvposfmt format = format_of(BV_POS_MEASURES);
    for (const auto& [text, meaning, rest] : cases) {
        const Parsed<std::int64_t> time = parse_position(text, foreign.separators, format, 0);
        EXPECT_EQ(shown(format, time.value), meaning);
        EXPECT_STREQ(time.end, rest);
    }
}

TEST(PositionText, OffsetsSignsAndSeparators)
{
    EXPECT_EQ(shown(format_of(BV_POS_CLOCK_AND_FRAMES, 2 * second), second / 2), "-00:00:01.13");
    EXPECT_EQ(shown(format_of(BV_POS_CLOCK), 25 * 3600 * second, 0, foreign), "01h00h00,000");
    EXPECT_EQ(shown(format_of(BV_POS_MEASURES), 0, 0, foreign), "1m1b000");
    EXPECT_EQ(shown(format_of(BV_POS_MEASURES, second), 0, BV_TIME_ABSOLUTE), "0.0.000");
    EXPECT_EQ(parsed(format_of(BV_POS_SECONDS, 2 * second), " -1.5"), second / 2);
    EXPECT_EQ(parsed(format_of(BV_POS_MEASURES, second), "1.1", BV_TIME_ABSOLUTE | BV_TIME_SHORT), 5 * second / 2);
    EXPECT_EQ(parsed(format_of(BV_POS_SAMPLES), "99999999999999999999"), INT64_MAX);
}

TEST(PositionText, TheLastFieldOfAClockIsAFraction)
{
    const std::tuple<const char*, bool, int, const char*> cases[] = {
        {"90", false, 90'000, ""},    {" 90", false, 900, ""},
        {"1:30", false, 1300, ""},    {"0:01:30:000", false, 90'000, ""},
        {"1.23456", false, 1234, ""}, {"2:: ", false, 120'000, " "},
        {"1:30", true, 90'000, ""},   {"1:0:0:5", true, 3'600'000, ":5"},
        {"none", false, 0, "none"},
    };
    for (const auto& [text, is_short, milliseconds, rest] : cases) {
        const char* end = nullptr;
        EXPECT_EQ(BvTextToTimeToken(text, nullptr, is_short, &end), milliseconds) << text;
        EXPECT_STREQ(end, rest);
    }
}

TEST(PositionText, Ticks)
{
    const _bvposfmt format = format_of(BV_POS_MEASURES);
    const std::tuple<int, bool, const char*> cases[] = {
        {0, true, "1.1.000"}, {2410, true, "2.2.005"}, {2410, false, "1.1.005"}, {-2, true, "-1.4.239"}};
    for (const auto& [ticks, from_one, text] : cases) {
        FixedText<32> out;
        append_ticks(out, english, format, ticks, from_one, false, 2);
        EXPECT_STREQ(out.c_str(), text);
        EXPECT_EQ(BvTextToTicks(text, &format, from_one, 2), ticks);
    }
    EXPECT_EQ(BvTextToTicks("2.2", &format, 1, 1), 2400);
}

TEST(PositionText, AQuotientByZeroCountsAsZero)
{
    for (const int type : {BV_POS_SAMPLES, BV_POS_FRAMES, BV_POS_MEASURES, BV_POS_FEET_16MM})
        EXPECT_EQ(parsed({type}, "3.2.1"), 0);
    EXPECT_EQ(parsed({BV_POS_CLOCK_AND_FRAMES}, "2:1"), 2 * second);
    EXPECT_EQ(shown({BV_POS_MEASURES}, second), "1.1.000");
    FixedText<32> out;
    append_ticks(out, english, {}, 1000, false, false, 0);
    EXPECT_STREQ(out.c_str(), "0.0.000");
}

} // namespace
} // namespace wrapzo
