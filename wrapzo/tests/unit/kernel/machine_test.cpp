#include "kernel/portable/machine.h"

#include "kernel/portable/text_sink.h"

#include <gtest/gtest.h>

namespace wrapzo {
namespace {

TEST(Machine, SystemsAreNamedAndCompared)
{
    // The last column has the kinds from 0 to 6 that the system satisfies.
    const std::tuple<SystemVersion, const char*, const char*> cases[] = {
        {{Platform::windows_9x, 4, 0, ""}, "Windows 95", "03"},
        {{Platform::windows_9x, 4, 1, ""}, "Windows 98", "013"},
        {{Platform::windows_9x, 4, 1, "Service Pack 1"}, "Windows 98", "0123"},
        {{Platform::windows_9x, 4, 10, " A "}, "Windows 98 SE", "0123"},
        {{Platform::windows_9x, 4, 90, ""}, "Windows Me", "0123"},
        {{Platform::windows_nt, 4, 0, "Service Pack 6"}, "Windows NT", "4"},
        {{Platform::windows_nt, 5, 0, ""}, "Windows 2000", "45"},
        {{Platform::windows_nt, 5, 2, ""}, "Windows XP", "456"},
        {{Platform::windows_nt, 6, 0, ""}, nullptr, "456"},
        {{Platform::other, 5, 1, ""}, nullptr, ""},
    };
    for (const auto& [version, name, kinds] : cases) {
        std::string satisfied;
        for (int kind = 0; kind <= 6; ++kind)
            satisfied += satisfies(version, kind) ? std::to_string(kind) : "";
        EXPECT_STREQ(system_name(version), name);
        EXPECT_EQ(satisfied, kinds) << or_empty(name);
    }
}

TEST(Machine, ProcessorFeatures)
{
    constexpr std::uint32_t everything = 0x06808011;
    EXPECT_EQ(feature_word({486, 0, false, false}), 0x001U);
    EXPECT_EQ(feature_word({586, 0x00800011, false, false}), 0x412U);
    EXPECT_EQ(feature_word({586, everything, false, false}), 0x714U);
    EXPECT_EQ(feature_word({586, everything, true, false}), 0x735U);
    EXPECT_EQ(feature_word({586, everything, true, true}), 0x776U);
}

TEST(Machine, CountersAreScaledAndWrap)
{
    constexpr std::uint64_t frequency = 3'579'545;
    const CounterScale scale = CounterScale::of(frequency).value();
    EXPECT_EQ(scale.microseconds(frequency), 1'000'000U);
    EXPECT_EQ(scale.microseconds(3000), 838U);
    EXPECT_EQ(scale.milliseconds(frequency), 1000U);
    EXPECT_EQ(CounterScale::of(10'000'000)->microseconds(10 * ((1ULL << 32) + 5)), 5U);
    EXPECT_FALSE(CounterScale::of(999'999));
}

} // namespace
} // namespace wrapzo
