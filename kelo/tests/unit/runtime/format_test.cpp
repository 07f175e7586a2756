#include "runtime/format.h"

#include "runtime/callsign.h"
#include "runtime/quantity_text.h"
#include "runtime/timer.h"
#include "tests/support/test_clock.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace kelo {
namespace {

struct Case {
    const char* format;
    std::int64_t value;
    const char* expected;
};

void expect_cases(std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(formatted(TableFormat{c.format}, c.value), c.expected) << c.format << " of " << c.value;
}

TEST(Format, NumbersHaveSixteenOrThirtyTwoBits)
{
    expect_cases({{"%x", 0x12345, "2345"},
                  {"%lx", 0x1234A, "1234A"},
                  {"%08.8LX", 0xFFFFFFE, "0FFFFFFE"},
                  {"%u", 70000, "4464"},
                  {"%lu", -1, "4294967295"},
                  {"%d", -70000, "-70000"},
                  {"%ld", 0x180000000, "-2147483648"},
                  {"%hd", 7, "7"},
                  {"%o", 8, "10"},
                  {"%+lb", -1, "+11111111111111111111111111111111"},
                  {"%08p", 0x31A2B, "00031A2B"}});
}

TEST(Format, FlagsWidthAndPrecision)
{
    expect_cases({{"%05d", 42, "00042"},
                  {"%05d", -42, "-00042"},
                  {"%5d", -42, "  -42"},
                  {"%-05d|", -42, "-42  |"},
                  {"%+d", 5, "+5"},
                  {"% d", 5, " 5"},
                  {"%.2d", 12345, "12"},
                  {"%.d", 12345, "12345"},
                  {"%#10lx", 0, "       0x0"},
                  {"%#-5lx|", 255, "0xff |"},
                  {"%#08lx", 31, "00000x1f"},
                  {"%#d", 255, "255"},
                  {"%3c", 'x', "  x"},
                  {"[%c]", 0, "[]"}});
    EXPECT_EQ(formatted("%-6s|%6.1s|%*.*s", "ab", "abc", 4, 2, std::string("xyz")), "ab    |     a|  xy");
}

TEST(Format, DurationsAndSizes)
{
    expect_cases({{"%i", 59, " 59s 000"},
                  {"%i", 60, "  1m 00s"},
                  {"%i", 3661, "  1h 01m"},
                  {"%i", 90000, "  1d 01h"},
                  {"%i", 375 * 86400, " 1y 010d"},
                  {"%li", 1500, "  1s 500"},
                  {"%li", 61000, "  1m 01s"},
                  {"%n", 999, "999 "},
                  {"%n", 1299, "1.2K"},
                  {"%n", 10000, " 10K"},
                  {"%n", 999999, "999K"},
                  {"%n", 5000000, "5.0M"},
                  {"%n", 999999999, "999M"},
                  {"%n", 0xFFFFFFFF, "4.2G"}});
}

TEST(Format, TimesAreLocalOrUniversal)
{
    setenv("TZ", "EAST-2", 1);
    tzset();
    constexpr std::uint32_t leap_day_late = 951782400 + 23 * 3600 + 4 * 60 + 5;
    expect_cases({{"%t", leap_day_late, "01:04:05"},
                  {"%T", leap_day_late, "23:04:05"},
                  {"%lt", leap_day_late, "01.03.00 01:04:05"},
                  {"%-14.14lT", leap_day_late, "29.02.00 23:04"}});
    EXPECT_EQ(time_ctime(leap_day_late), "Wed Mar  1 01:04:05 2000");
    EXPECT_EQ(dos_datetime(leap_day_late), 0x28610882U);
}

TEST(Format, CallsignsAddressesAndTimers)
{
    const ax25_addr call = ax25_aton("n0abc-12");
    EXPECT_EQ(formatted("%-10a|%la", call, call), "N0ABC-12  |N0ABC");
    EXPECT_EQ(formatted("%j|%j|", ip_addr{{44, 130, 0, 255}}, ip_addr{}), "44.130.0.255||");

    timer_entry timer;
    EXPECT_EQ(formatted("%v", timer), " - - -");
    timer_start(timer, 5000);
    test::advance_clock(500);
    EXPECT_EQ(formatted("%v", timer), "  4500");
    timer_stop(timer);
}

TEST(Format, NothingIsReadOrWrittenBeyondItsEnd)
{
    const char full_field[3] = {'a', 'b', 'c'};
    EXPECT_EQ(formatted("%s%z100%", full_field), "abc%100%");
    EXPECT_EQ(formatted(TableFormat{"%s|%a|%d"}, 1, 2), "||");

    char text[6];
    EXPECT_EQ(xsprintf(text, "%s-%d", "abc", 1234), 5);
    EXPECT_STREQ(text, "abc-1");
}

TEST(IpAddress, DottedText)
{
    EXPECT_EQ(ip_parse_addr("44.0x82.010.1"), (ip_addr{{44, 130, 8, 1}}));
    for (const char* bad : {"", "1.2.3", "1.2.3.", "1.2.3.4.5", "1.2.3.4 ", "1..3.4", "a.b.c.d"})
        EXPECT_FALSE(ip_parse_addr(bad)) << bad;
}

} // namespace
} // namespace kelo
