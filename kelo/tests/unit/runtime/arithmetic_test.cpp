#include "runtime/bytes.h"
#include "runtime/calendar.h"
#include "runtime/fcs.h"
#include "runtime/isqrt.h"
#include "runtime/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace kelo {
namespace {

TEST(Fcs, GivesTheStandardCheckValueAndNoticesEveryFlippedBit)
{
    std::array<std::uint8_t, 11> frame{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_FALSE(fcs_add(frame, 10));
    ASSERT_TRUE(fcs_add(frame, 9));
    EXPECT_EQ(text_of(frame).substr(9), "\x6E\x90");
    EXPECT_TRUE(fcs_ok(frame));
    for (std::size_t bit = 0; bit < frame.size() * 8; ++bit) {
        auto damaged = frame;
        damaged.at(bit / 8) ^= 1 << bit % 8;
        EXPECT_FALSE(fcs_ok(damaged));
    }
}

TEST(Fcs, AgreesWithABitAtATimeRegisterAtEveryLength)
{
    const auto bitwise = [](std::span<const std::uint8_t> data) {
        std::uint16_t crc = 0xFFFF;
        for (const std::uint8_t byte : data)
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (((crc ^ byte >> bit) & 1) != 0 ? 0x8408 : 0);
        return static_cast<std::uint16_t>(~crc);
    };
    std::mt19937 chance(7);
    std::vector<std::uint8_t> data(300);
    std::ranges::generate(data, [&] { return static_cast<std::uint8_t>(chance()); });
    for (std::size_t length = 0; length <= data.size(); ++length)
        ASSERT_EQ(fcs_of(std::span(data).first(length)), bitwise(std::span(data).first(length))) << length;
}

TEST(Calendar, AgreesWithTheSystemLibraryOverAllOf32Bits)
{
    const auto fields = [](const std::tm& t) {
        return std::array{t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon, t.tm_year, t.tm_wday, t.tm_yday};
    };
    for (std::time_t time = 0; time <= 0xFFFFFFFF; time += 7 * 86'400 + 86'399) {
        const std::tm date = secs_to_tm(static_cast<UnixTime>(time));
        ASSERT_EQ(fields(date), fields(*std::gmtime(&time)));
        ASSERT_EQ(tm_to_secs(date), time);
    }
}

TEST(Isqrt, RoundsDown)
{
    EXPECT_EQ(isqrt(0), 0U);
    EXPECT_EQ(isqrt(24), 4U);
    EXPECT_EQ(isqrt(25), 5U);
    EXPECT_EQ(isqrt(0xFFFFFFFF), 65535U);
}

TEST(Sorting, SortsAndFindsInTablesOfEverySmallSize)
{
    const auto compare = [](int a, int b) { return a - b; };
    std::minstd_rand random(1);
    for (std::size_t size = 0; size < 60; ++size) {
        std::vector<int> expected(size);
        std::ranges::generate(expected, [&] { return random() % 30; });
        std::vector<int> by_shell = expected;
        std::vector<int> by_quick = expected;
        std::ranges::sort(expected);
        shellsort(by_shell, compare);
        qsort_locked(by_quick, compare);
        ASSERT_EQ(by_shell, expected);
        ASSERT_EQ(by_quick, expected);
        for (int key = -1; key <= 30; ++key) {
            const int* found = bsearch_cmp(key, expected, compare);
            ASSERT_EQ(found && *found == key, std::ranges::binary_search(expected, key));
        }
    }
}

} // namespace
} // namespace kelo
