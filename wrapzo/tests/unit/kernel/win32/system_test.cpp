#include "tests/support/kernel/win32/kernel_fixture.h"

namespace wrapzo {
namespace {

using System = KernelTest;

TEST_F(System, ClocksCountWhatTheSystemCounts)
{
    ULONGLONG state = 0;
    BvDeltaMillisecEx(&state);
    const DWORD start = BvGetMillisec();
    Sleep(30);
    const DWORD microseconds = BvGetMicrosecEx(&state);
    const DWORD milliseconds = BvDeltaMillisecEx(&state);
    EXPECT_GE(microseconds, 25'000U);
    EXPECT_LE(microseconds / 1000, milliseconds);
    EXPECT_GE(BvGetMillisec() - start, 25U);
    const DWORD since_delta = BvGetMillisecEx(&state);
    EXPECT_LE(since_delta + milliseconds, BvGetMillisec());
}

TEST_F(System, DescribesThisMachine)
{
    EXPECT_EQ(BvGetCPUSupport(BV_CPU_MMX | BV_CPU_LEVEL), DWORD{BV_CPU_MMX | 6});
    EXPECT_TRUE(BvOSVersionOK(BV_OS_WINDOWS_XP) && !BvIsWin95());
    EXPECT_TRUE(BvIsHighColor() && BvIsAllMonitorsHighColor());
}

} // namespace
} // namespace wrapzo
