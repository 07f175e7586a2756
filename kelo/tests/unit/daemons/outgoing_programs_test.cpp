// The gateway and pftp, with the test as the stations that they call.
#include "command/interpreter.h"
#include "daemons/gateway.h"
#include "daemons/pftp.h"
#include "runtime/text.h"
#include "runtime/user.h"
#include "session/handle_pool.h"
#include "session/hooks.h"
#include "tests/support/fake_connection.h"
#include "tests/support/fake_user.h"
#include "tests/support/files.h"
#include "tests/support/monitor_listener.h"
#include "tests/support/processes.h"

#include <deque>
#include <gtest/gtest.h>

namespace kelo {
namespace {

using test::FakeConnection;
using Frames = std::vector<std::string>;

struct Calling : testing::Test {
    static inline std::deque<FakeConnection> called;
    static inline ax25_addr last_source;
    static inline l7_methods methods;

    Calling()
    {
        called.clear();
        test::start_sessions();
        methods = FakeConnection::methods;
        methods.connect = [](const ConnectRequest& request) -> void* {
            last_source = request.source;
            called.emplace_back(request.words.front()).owner = request.owner;
            return &called.back();
        };
        netrom_hooks.methods = &methods;
        netrom_hooks.route_quality = [](const ax25_addr&) { return std::optional(255); };
    }

    // The sessions on them end while they are still there.
    ~Calling() override { called.clear(); }

    static void expect_everything_returned()
    {
        test::run_for(2000);
        EXPECT_EQ(l7_used(), 0U);
        EXPECT_EQ(buf_avail(), buf_total());
    }
};

struct Gateway : Calling {
    static pcb* start(std::string_view script)
    {
        test::write_file("trelvo.net", script);
        pcb* daemon = test::spawn("trelvo", [] { xcmd_trelvo({}); });
        test::settle();
        return daemon;
    }
};

TEST_F(Gateway, FollowsItsScriptFromStateToState)
{
    pcb* daemon = start("a:onstart i N0GATE-1\r\n"
                        "A:onstart c A: N0FAR\n"
                        "A:onstart c A: N0AGAIN\n"
                        "A:ONCONNECT quote A: hello there\n"
                        "A:oninfo \"login*\" s A: 2\n"
                        "A:oninfo2 t A:\n"
                        "A:ondisconnect2 bye\n");
    ASSERT_EQ(called.size(), 1U);
    EXPECT_EQ(ax25_ntoa(last_source).view(), "N0GATE-1");
    FakeConnection& far = called.front();
    far.indicate(Indication::connected);
    for (const char* text : {"welcome\r", "Login:", "echo"})
        far.send(text);
    EXPECT_EQ(far.frames, (Frames{"hello there\r", "echo"}));

    far.indicate(Indication::disconnected);
    expect_everything_returned();
    EXPECT_FALSE(daemon->exists);
}

TEST_F(Gateway, LogsFaultyLinesAndSurvivesThem)
{
    test::MonitorListener listener;
    pcb* daemon = start("# comment\n\nB:onstart d C:\nB:onstart q E: x\nB:onstart zap\nB:onstart w 500\n");
    const std::string log = listener.take();
    for (const char* line : {"Line 3: onstart d C:", "invalid channel 'E'", "B:onstart 'zap' is no TRELVO command"})
        EXPECT_NE(log.find(line), std::string::npos) << log;
    proc_stop(daemon);
    test::run_for(1200);
    EXPECT_FALSE(daemon->exists);
}

TEST_F(Gateway, DropsWhatWaitsForAConnectionThatEnds)
{
    pcb* daemon = start("A:onstart c A: N0A\nA:onstart c B: N0B\nA:oninfo t B:\nB:ondisconnect c B: N0NEW\n");
    called[0].indicate(Indication::connected);
    called[1].indicate(Indication::connected);
    called[1].stalled = true;
    called[0].send("for N0B");
    called[1].indicate(Indication::link_failure);
    called.at(2).indicate(Indication::connected);
    test::run_for(11'000);
    EXPECT_TRUE(called[1].frames.empty() && called[2].frames.empty());

    called[2].stalled = true;
    called[0].send("held up");
    proc_stop(daemon);
    expect_everything_returned();
    EXPECT_FALSE(daemon->exists);
}

struct Pftp : Calling {
    static constexpr cmd_row commands[] = {
        {"pftp", 4, [](std::string_view) { xcmd_pftp(argwords("pftp N0FAR", 9)); }, ""}};

    FakeConnection user;

    FakeConnection& call()
    {
        command_hooks.node_commands = commands;
        user.connect();
        EXPECT_TRUE(user.command("pftp").ends_with("pftp session setup...\r"));
        called.back().indicate(Indication::connected);
        EXPECT_EQ(user.take_output(), "*** connected to N0FAR\r");
        return called.back();
    }
};

TEST_F(Pftp, ShowsThePeersLinesAndPutsAFile)
{
    FakeConnection& far = call();
    far.send("one\r\n" + std::string(100, 'x'));
    EXPECT_EQ(user.take_output(), "\rN0NODE|one\rN0NODE|" + std::string(65, 'x'));
    EXPECT_EQ(user.command("len 2\rlen 300\rput f"), "New packet length: 2\rNew packet length: 2\rFile f not found\r");

    test::write_file("f", "abc");
    EXPECT_EQ(user.command("q load f\rput f"), "Sending f 3 Bytes.\rChecksum = 7908\r");
    const std::string offer = far.take_output();
    EXPECT_TRUE(offer.starts_with("load f\r#BIN#3#|7908#$") && offer.ends_with("?#f\r")) << offer;
    far.send("#ok#\r");
    EXPECT_EQ(far.frames, (Frames{"ab", "c"}));
    EXPECT_EQ(user.take_output(), "3 Bytes in 0.000 s (? Bits/s)\r");

    user.command("put f");
    far.send("no\r");
    EXPECT_EQ(user.take_output(), "\rTransfer aborted.\r");
    EXPECT_TRUE(user.command("put f\rbye").ends_with("7908\rpftp session ended\r=>"));
    user.indicate(Indication::disconnected);
    expect_everything_returned();
}

TEST_F(Pftp, ReportsALinkThatBreaksDuringATransfer)
{
    FakeConnection& far = call();
    user.command("test 300");
    EXPECT_EQ(far.take_output().size(), 300U);
    far.stalled = true;
    user.command("test 300");
    far.indicate(Indication::link_failure);
    EXPECT_EQ(user.take_output(), "Link Failure\rpftp session ended\r=>");
    user.indicate(Indication::disconnected);
    expect_everything_returned();
}

TEST(PftpRate, HoldsForLargeFiles)
{
    test::FakeUser user;
    pftp_rate(3'000'000, 2'500);
    EXPECT_EQ(user.output, "3000000 Bytes in 2.500 s (9600000 Bit/s)\r");
}

} // namespace
} // namespace kelo
