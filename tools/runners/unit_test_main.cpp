#include "crash_report.h"
#include "scratch_folder.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <optional>

namespace {

// Gives each test an empty working directory of its own, also where all the tests of a program run in one process.
class FolderForEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { folder_.emplace(); }
    void OnTestEnd(const testing::TestInfo&) override { folder_.reset(); }

    std::optional<ScratchFolder> folder_;
};

// Names the order of a shuffled run, which otherwise cannot be had again when it fails.
class ShuffleSeed : public testing::EmptyTestEventListener {
    void OnTestIterationStart(const testing::UnitTest& unit, int) override
    {
        if (GTEST_FLAG_GET(shuffle))
            std::printf("Shuffled with --gtest_random_seed=%d\n", unit.random_seed());
    }
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    fail_on_crash();
    const ScratchFolder scratch;
    testing::UnitTest::GetInstance()->listeners().Append(new FolderForEachTest);
    testing::UnitTest::GetInstance()->listeners().Append(new ShuffleSeed);
    return RUN_ALL_TESTS();
}
