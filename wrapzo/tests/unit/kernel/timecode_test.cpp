#include "wrapzo/timecode.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Fields = std::array<uint32_t, 4>;

Fields fields_of(const _smpteval& value)
{
    return {value.hours, value.minutes, value.seconds, value.frames};
}

// Counts like a wall clock, without any of the library's arithmetic.
Fields following(Fields fields, uint32_t per_second, bool drops)
{
    const Fields limits = {24, 60, 60, per_second};
    for (int place = 3; place >= 0 && ++fields[place] == limits[place]; --place)
        fields[place] = 0;
    if (drops && fields[1] % 10 != 0 && fields[2] == 0 && fields[3] == 0)
        fields[3] = 2;
    return fields;
}

TEST(TimeCode, EveryFrameAroundMidnightConvertsAndSteps)
{
    const std::tuple<int, uint32_t, uint32_t> types[] = {{BV_SMPTE_30, 30, 2'592'000},
                                                         {BV_SMPTE_DROP, 30, 2'589'408},
                                                         {BV_SMPTE_EBU, 25, 2'160'000},
                                                         {BV_SMPTE_FILM, 24, 2'073'600},
                                                         {BV_SMPTE_NON_DROP, 30, 2'592'000}};
    for (const auto& [type, per_second, per_day] : types) {
        const uint32_t ten_minutes = per_day / 144;
        _smpteval value = {type, 23, 50, 0, 0};
        for (uint32_t count = per_day - ten_minutes; count < per_day + 2 * ten_minutes; ++count) {
            ASSERT_EQ(BVSMPTE_SMPTEToFrameCount(&value), count % per_day) << type;
            _smpteval other = {type};
            BVSMPTE_NanoToSMPTE(BVSMPTE_SMPTEToNanos(&value), &other);
            ASSERT_EQ(fields_of(other), fields_of(value));

            BVSMPTE_IncrementByFrame(&value, 0);
            ASSERT_EQ(fields_of(value), following(fields_of(other), per_second, type == BV_SMPTE_DROP));
            _smpteval back = value;
            BVSMPTE_DeccrementByFrame(&back, 0);
            ASSERT_EQ(fields_of(back), fields_of(other));
        }
    }
}

TEST(TimeCode, Arithmetic)
{
    _smpteval value = {BV_SMPTE_30};
    const _smpteval frame = {BV_SMPTE_30, 0, 0, 0, 1};
    const _smpteval hour = {BV_SMPTE_30, 1, 0, 0, 0};
    EXPECT_EQ(fields_of(*BVSMPTE_SubtractSMPTE(&value, &frame)), (Fields{23, 59, 59, 29}));
    EXPECT_EQ(fields_of(*BVSMPTE_AddSMPTE(&value, &hour)), (Fields{0, 59, 59, 29}));
    EXPECT_EQ(BVSMPTE_SMPTECompare(&hour, &value), 1);
    EXPECT_EQ(BVSMPTE_SMPTECompare(&frame, &value), -1);

    const _smpteval skipped = {BV_SMPTE_DROP, 0, 1, 0, 0};
    const _smpteval slow_frame = {BV_SMPTE_NON_DROP, 0, 0, 0, 1};
    EXPECT_EQ(BVSMPTE_SMPTEToFrameCount(&skipped), 1800U);
    EXPECT_EQ(BVSMPTE_SMPTEToNanos(&slow_frame), 333'667);
    EXPECT_EQ(BVSMPTE_SmpteLikeToNanos(75, &frame), 133'334);
    EXPECT_EQ(BVSMPTE_SmpteLikeToNanos(0, &hour), 0);
}

TEST(TimeCode, AnUnknownTypeIsLeftUnchanged)
{
    _smpteval value = {9, 1, 2, 3, 4};
    BVSMPTE_FrameCountToSMPTE(&value, 100);
    BVSMPTE_AddSMPTE(&value, &value);
    BVSMPTE_IncrementByFrame(&value, 0);
    BVSMPTE_NanoToSMPTE(1'000'000, &value);
    EXPECT_EQ(fields_of(value), (Fields{1, 2, 3, 4}));
}

TEST(TimeCode, Parsing)
{
    const std::tuple<int, const char*, Fields, char> cases[] = {
        {BV_SMPTE_30, "1:2", {0, 0, 1, 2}, 0},
        {BV_SMPTE_EBU, "90", {0, 0, 3, 15}, 0},
        {BV_SMPTE_30, "1020304 ", {1, 2, 3, 4}, 0},
        {BV_SMPTE_30, "::1::2:", {0, 1, 2, 0}, 0},
        {BV_SMPTE_PLAIN, "25:61:61:90", {2, 2, 1, 90}, 0},
        {BV_SMPTE_30, "1:2:3:4;5", {1, 2, 3, 4}, ';'},
        {BV_SMPTE_30, "x", {0, 0, 0, 0}, 'x'},
    };
    for (const auto& [type, text, expected, rest] : cases) {
        _smpteval value = {type, 9, 9, 9, 9};
        EXPECT_EQ(BVSMPTE_TextToSMPTE(text, &value), rest) << text;
        EXPECT_EQ(fields_of(value), expected) << text;
    }
}

} // namespace
