#include "crash_report.h"
#include "scratch_folder.h"

#include <gmock/gmock.h>

#include <optional>

namespace {

// Gives each test an empty working directory of its own, also where all the tests of a program run in one process.
class FolderForEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { folder_.emplace(); }
    void OnTestEnd(const testing::TestInfo&) override { folder_.reset(); }

    std::optional<ScratchFolder> folder_;
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    fail_on_crash();
    const ScratchFolder scratch;
    testing::UnitTest::GetInstance()->listeners().Append(new FolderForEachTest);
    return RUN_ALL_TESTS();
}
