#include "command/help.h"
#include "command/interpreter.h"
#include "command/machine_commands.h"
#include "command/process_commands.h"
#include "runtime/text.h"
#include "tests/support/fake_user.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

using namespace test;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

std::string daemon_state;

void stoppable_daemon(std::string_view arguments)
{
    daemon_state = arguments;
    for (proc_current()->stop = false; !proc_current()->stop;)
        proc_wait();
    daemon_state = "stopped " + std::string(arguments);
}

constexpr std::array<cmd_row, 2> rows{{{"daemon", 2, stoppable_daemon, "!secret"}, {"help", 1, cmd_help, "help"}}};

struct CoreCommands : testing::Test {
    FakeUser user;

    CoreCommands()
    {
        start_processes(64);
        command_hooks.node_commands = rows;
        command_hooks.send_text = [](std::string_view path) {
            const std::string text = read_file(std::string(path));
            user_print(text);
            return !text.empty();
        };
    }

    std::string answer(CommandHandler command, std::string_view arguments = "")
    {
        command(arguments);
        return user.take_output();
    }
};

TEST_F(CoreCommands, AStartedCommandIsListedAndStoppedByItsIdentifier)
{
    cmd_start(std::string("daemon  with a line that is long enough for the heap"));
    EXPECT_EQ(daemon_state, "with a line that is long enough for the heap");

    const std::string listing = answer(cmd_ps);
    const std::string id = listing.substr(listing.find(" 0 daemon\r") - 8, 8);
    EXPECT_EQ(answer(cmd_stop, id), "");
    settle();
    EXPECT_EQ(daemon_state, "stopped with a line that is long enough for the heap");
    EXPECT_THAT(answer(cmd_ps), Not(HasSubstr("daemon")));

    EXPECT_EQ(answer(cmd_stop, id), id.substr(id.find_first_not_of('0')) + " cannot be stopped\r");
    EXPECT_EQ(answer(cmd_stop, "nonsense"), "0 cannot be stopped\r");
    EXPECT_EQ(answer(cmd_stop), "stop <pid>\r");
}

TEST_F(CoreCommands, PsShowsUsersOnRequestAndAtMostFiftyProcesses)
{
    EXPECT_THAT(answer(cmd_ps), Not(HasSubstr("TEST")));
    EXPECT_THAT(answer(cmd_ps, "x"), ContainsRegex("[0-9A-F]{8} 0 6144 [0-9]{4} [0-9]{4} 00000000 Ghostbuster\r"));
    EXPECT_THAT(answer(cmd_ps, "+"), HasSubstr(" TEST\r"));
    for (int i = 0; i < 60; ++i)
        spawn("IDLE", proc_wait);
    EXPECT_EQ(std::ranges::count(answer(cmd_ps), '\r'), 51);
}

TEST_F(CoreCommands, TimeIsSetFromLocalTimeAndOnlyToOneThatExists)
{
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    EXPECT_EQ(answer(cmd_time, "01 07 03 04 05 06"), "01.07.03 04:05:06\r");
    EXPECT_EQ(answer(cmd_time), "Local time: 01.07.03 04:05:06 - Universal time 01.07.03 02:05:06\r");
    cmd_time("01 01 80 01 00 00");
    EXPECT_EQ(os_time(), 315'532'800U);
    cmd_time("08 09 79 02 00 00");
    EXPECT_EQ(os_time(), 3'461'356'800U);
    user.take_output();

    for (const char* wrong :
         {"1 2 3 4 5", "1 2 3 4 5 6 7", "29 2 3 4 5 6", "1 13 3 4 5 6", "1 2 3 24 0 0", "a b c d e f"})
        EXPECT_EQ(answer(cmd_time, wrong), "set time with:\r\r>time DD MM YY HH MM SS\r") << wrong;
    refuse_settime();
    EXPECT_EQ(answer(cmd_time, "29 02 04 00 00 00"), "Operation not permitted\r");
    EXPECT_EQ(os_time(), 3'461'356'800U);
}

TEST_F(CoreCommands, ResetDiscardsInputWaitsAndOnlyLogs)
{
    user.input = "typed ahead\r";
    EXPECT_EQ(answer(cmd_reset), "Node will be resetted in 10s. Press <Return> to cancel reboot.\r");
    EXPECT_EQ(user.input, "");
    EXPECT_EQ(logged(), "09.09.01 01:46:40 TEST    :reset command issued\n"
                        "09.09.01 01:46:50 TEST    :reset command canceled\n");
}

TEST_F(CoreCommands, HelpListsWhatTheUserMayUseUnlessTheSiteHasItsOwnTexts)
{
    for (const char* name : {"ADMIN.XTS", "MAP.INF", "wx.mac"})
        write_file(name, "x");
    EXPECT_EQ(answer(cmd_help), "command  : description\r\rHelp     : help\r\rExternal :\rMAP wx \r\r"
                                "For more details type 'help <command>'.\r");
    user.sysop = true;
    EXPECT_THAT(answer(cmd_help), ContainsRegex("DAemon   : !secret\r.*\rADMIN MAP wx "));

    write_file("HELP.TXT", "general");
    write_file("CONNECT.HLT", "about connect");
    EXPECT_EQ(answer(cmd_help), "general");
    EXPECT_EQ(answer(cmd_help, "../con"), "about connect");
    EXPECT_EQ(answer(cmd_help, "other"), "Sorry, no more info for 'other'.\r");
}

} // namespace
} // namespace kelo
