// Every unit test begins on a node that has not booted, at the start of the test clock, and leaves nothing behind:
// no process, timer, buffer, listener or record of hooks of its own.
#include "main/startup.h"
#include "runtime/process.h"
#include "tests/support/test_clock.h"

#include <gtest/gtest.h>

namespace kelo::test {
namespace {

class FreshNode : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        proc_init_main("TEST");
        reset_clock();
    }

    // The test's own objects are gone by now, and a process that woke might still use them: so none wakes again.
    void OnTestEnd(const testing::TestInfo&) override
    {
        proc_reset(0);
        node_reset();
        reset_clock();
    }
};

[[gnu::constructor]] void reset_around_each_test()
{
    testing::UnitTest::GetInstance()->listeners().Append(new FreshNode);
}

} // namespace
} // namespace kelo::test
