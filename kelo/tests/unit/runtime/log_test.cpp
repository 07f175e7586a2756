#include "runtime/log.h"

#include "main/startup.h"
#include "runtime/process.h"
#include "tests/support/files.h"
#include "tests/support/monitor_listener.h"
#include "tests/support/test_clock.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

struct Log : testing::Test {
    Log()
    {
        proc_init_main("TEST");
        buf_init(35, 100);
    }
};

TEST_F(Log, RepeatsAreCountedByPlaceAndProcess)
{
    const auto report = [](int value) { netlog("!value %d", value); };
    for (int i = 1; i <= 5; ++i) {
        test::advance_clock(1000);
        report(i);
    }
    test::advance_clock(10'000);
    proc_current()->name = "Ghostbuster";
    report(6);
    netlog_reset();
    report(7);
    netlog("!value %d", 8);

    EXPECT_EQ(test::logged(), "09.09.01 01:46:41 TEST    :value 1\n"
                              "09.09.01 01:46:45 TEST    :Above message repeats 4 times.\n"
                              "09.09.01 01:46:55 Ghostbus:value 6\n"
                              "09.09.01 01:46:55 Ghostbus:value 7\n"
                              "09.09.01 01:46:55 Ghostbus:value 8\n");
}

TEST_F(Log, TextFromOutsideIsNoFormatAndForgesNoLine)
{
    proc_current()->name = "A\nB";
    for (const char* note : {"100%s", "100%s", "x\r\ny"})
        netlog_note(note);

    EXPECT_EQ(test::logged(), "09.09.01 01:46:40 A.B     :100%s\n"
                              "09.09.01 01:46:40 A.B     :Above message repeats 1 times.\n"
                              "09.09.01 01:46:40 A.B     :x..y\n");
}

TEST_F(Log, ThePrefixChoosesWhereALineGoesBesideTheListeners)
{
    static std::string reported;
    reported.clear();
    log_hooks.report = [](std::string_view text) { reported += text; };
    test::MonitorListener listener;

    netlog("two\nlines");
    netlog(">up %d", 1);
    EXPECT_EQ(listener.take(), "TEST    :two\rlines\rTEST    :up 1\r");
    EXPECT_EQ(reported, "up 1");
    EXPECT_EQ(test::logged(), "");

    netlog("!%s", std::string(300, 'x'));
    EXPECT_EQ(listener.take(), "TEST    :" + std::string(242, 'x') + "\r");
    EXPECT_TRUE(test::logged().ends_with(std::string(300, 'x') + "\n"));
}

TEST_F(Log, TheFileEndsALineWithALineFeedAloneWhateverTheListenersGet)
{
    test::MonitorListener listener;
    netlog("!Error writing file %s\r", "NETROM.CFG");
    netlog("!two\r\r");
    EXPECT_EQ(test::logged(), "09.09.01 01:46:40 TEST    :Error writing file NETROM.CFG\n"
                              "09.09.01 01:46:40 TEST    :two\n");
    EXPECT_EQ(listener.take(), "TEST    :Error writing file NETROM.CFG\r\rTEST    :two\r\r\r");
}

TEST_F(Log, AShortageOfBuffersIsLoggedWithoutNeedingOne)
{
    test::MonitorListener listener;
    while (buf_avail() > 20)
        getbuf();

    EXPECT_EQ(sgetbuf(20), nullptr);
    EXPECT_NE(test::logged().find("failed. 20 Buffers"), std::string::npos);
    EXPECT_EQ(listener.take(), "");
}

// The node after a reset writes its own first line, though the node before wrote the same one last.
TEST_F(Log, ANodeAfterAResetCountsNoRepeatsOfTheOneBefore)
{
    const auto report = [](int value) { netlog("!value %d", value); };
    report(1);
    report(2);
    node_reset();
    proc_init_main("TEST");
    report(3);
    EXPECT_EQ(test::logged(), "09.09.01 01:46:40 TEST    :value 1\n"
                              "09.09.01 01:46:40 TEST    :value 3\n");
}

} // namespace
} // namespace kelo
