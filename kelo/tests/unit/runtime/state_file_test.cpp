#include "runtime/state_file.h"

#include "runtime/buffer.h"
#include "runtime/process.h"
#include "tests/support/files.h"
#include "tests/support/monitor_listener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace kelo {
namespace {

TEST(StateFile, ASaveThatFailsIsLoggedWithTheFileNameToTheFileAndKeepsTheOldFile)
{
    proc_init_main("TEST");
    buf_init(35, 100);
    test::MonitorListener log;
    std::filesystem::create_directory("TABLE.CFG");
    test::write_file("LIST.CFG", "old");

    EXPECT_FALSE(state_save("TABLE.CFG", "new"));
    EXPECT_FALSE(state_save("missing/LIST.CFG", "new", "Error writing to file %s"));
    EXPECT_TRUE(state_save("LIST.CFG", "new"));

    EXPECT_EQ(log.take(), "TEST    :Error writing 'TABLE.CFG'\rTEST    :Error writing to file missing/LIST.CFG\r");
    // With nobody listening, the log file still keeps them.
    EXPECT_THAT(test::logged(), testing::ContainsRegex("TEST    :Error writing 'TABLE.CFG'\n.*TEST    :Error writing "
                                                       "to file missing/LIST.CFG\n$"));
    EXPECT_TRUE(std::filesystem::is_directory("TABLE.CFG"));
    EXPECT_EQ(test::read_file("LIST.CFG"), "new");
}

} // namespace
} // namespace kelo
