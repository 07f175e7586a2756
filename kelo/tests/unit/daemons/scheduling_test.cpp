#include "command/interpreter.h"
#include "daemons/copy.h"
#include "daemons/period.h"
#include "daemons/scheduling.h"
#include "os/directory.h"
#include "runtime/calendar.h"
#include "runtime/text.h"
#include "tests/support/fake_connection.h"
#include "tests/support/fake_user.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/files.h"
#include "tests/support/monitor_listener.h"
#include "tests/support/processes.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(Period, KeepsItsPhaseUnlessTheClockJumps)
{
    const std::pair<UnixTime, UnixTime> cases[] = {
        {10'603, 10'600}, {11'199, 10'600}, {11'500, 11'500}, {9'300, 9'300}};
    for (const auto& [now, last] : cases) {
        Period period{600, 10'000};
        period.advance(now);
        EXPECT_EQ(period.last, last);
    }
}

TEST(Cron, MatchesTheFiveFields)
{
    const std::tm sunday = secs_to_tm(test::start_time); // 9 September, 01:46
    for (const char* due : {"* * * * * go", " 46 1 9 9 0 go", "5,46 0,1 * * * go", "* * 1,15 * 0 go", "* * 9 * 3 go"})
        EXPECT_EQ(cron_due_command(due, sunday), "go") << due;
    for (const char* idle : {"45 * * * * go", "* 2 * * * go", "* * 8 * * go", "* * * 8 * go", "* * * * 1 go",
                             "4,x46 * * * * go", "5, 46 * * * * go", "#* * * * * go", "* * * * *", ""})
        EXPECT_FALSE(cron_due_command(idle, sunday)) << idle;
}

struct Scheduling : testing::Test {
    static inline std::string notes;
    static constexpr cmd_row commands[] = {{"note", 4, [](std::string_view text) { notes += text; }, "!"}};

    Scheduling()
    {
        notes.clear();
        test::start_sessions();
        command_hooks.node_commands = commands;
    }
};

TEST_F(Scheduling, CrondReadsItsFileAfreshEachMinute)
{
    test::MonitorListener log;
    pcb* daemon = test::spawn("crond", [] { xcmd_crond({}); });
    test::run_for(15'000);
    EXPECT_NE(log.take().find("File crontab not found"), std::string::npos);

    test::write_file("crontab", "* * * * * note a\r\n48 * * * * note b c\n47 * * * * unknown\n");
    test::run_for(120'000);
    EXPECT_EQ(notes, "aab c");
    EXPECT_NE(log.take().find("unknown ?"), std::string::npos);

    ASSERT_TRUE(proc_stop(daemon));
    test::run_for(10'000);
    EXPECT_FALSE(daemon->exists);
}

TEST_F(Scheduling, RepeatRunsUntilStoppedAndSleepOutlastsATimer)
{
    pcb* repeater = test::spawn("repeat", [] { xcmd_repeat(argwords("repeat note a   b", 9)); });
    test::run_for(350);
    proc_stop(repeater);
    test::run_for(300);
    EXPECT_EQ(notes, "a ba ba b");

    // 2^32 ms and 704 more.
    pcb* sleeper = test::spawn("sleep", [] { xcmd_sleep(argwords("sleep 4294968", 9)); });
    test::run_for(5000);
    EXPECT_TRUE(sleeper->exists);
}

TEST(Copy, CopiesMatchesAndHarmsNoFileOnFailure)
{
    test::start_processes();
    test::FakeUser user;
    const auto cp = [&](std::string_view line) {
        xcmd_cp(argwords(line, 9));
        return user.take_output();
    };
    const std::string content(10'000, 'x');
    test::write_file("a_rather_long_name.BOX", content);
    test::write_file("b.BOX", "b");
    dir_make("d");
    EXPECT_EQ(cp("cp * d/"), "a_rather_long_name.BOX\rb.BOX\r");
    EXPECT_EQ(test::read_file("d/a_rather_long_name.BOX"), content);

    EXPECT_EQ(cp("cp b.BOX a* ./b.BOX"), "b.BOX\rFehler beim Oeffnen von './b.BOX' (wb)\r");
    std::string answer;
    {
        const test::FileSizeLimit limit(9999);
        answer = cp("cp a* b.BOX");
    }
    EXPECT_EQ(answer, "a_rather_long_name.BOX\rDisk Full\r");
    EXPECT_EQ(test::read_file("b.BOX"), "b");
    EXPECT_EQ(dir_names(".").size(), 5U);
}

} // namespace
} // namespace kelo
