#include "command/interpreter.h"

#include "command/module.h"
#include "tests/unit/command/recorded_commands.h"

#include <filesystem>

namespace kelo {
namespace {

using namespace std::string_view_literals;
using Interpreter = test::RecordedCommands;

TEST_F(Interpreter, SplitsALineIntoCommands)
{
    test::FakeUser user;
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"c A;CON  B\tv C ;connect", "connect(A) connect(B v C ) connect() "},
        {"echo a; #echo b; //echo c#d  ", "echo(a) echo(c#d) "},
        {"; ;/// x", ""},
        {"echo a\0;echo b"sv, "echo(a) "},
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_TRUE(cmd_line(line)) << line;
        EXPECT_EQ(ran(), expected);
    }
    EXPECT_FALSE(cmd_line("connects; ech; echo on"));
    EXPECT_EQ(ran(), "echo(on) ");
    EXPECT_EQ(user.output, "'connects' is no command\r'ech' is no command\r");
}

TEST_F(Interpreter, AUserPassesOverWhatIsReservedForTheSysop)
{
    test::FakeUser user;
    cmd_line("pa; param; shell ls");
    EXPECT_EQ(ran(), "pause() ");
    EXPECT_EQ(user.take_output(), "'param' is no command\r'shell' is no command\r");
    cmdtab_list(command_hooks.node_commands);
    plug_help();
    EXPECT_EQ(user.take_output(), "Connect  : Connect\rECHO     : echo text\rPAuse    : wait\r");

    user.sysop = true;
    cmd_line("pa; SHELL ls  -l; shell");
    EXPECT_EQ(ran(), "param() [SHELL][ls][-l][shell]");
    plug_help();
    EXPECT_THAT(user.output, testing::StartsWith("ONCE     : one at a time\rRESULT   : "));
}

TEST_F(Interpreter, AsksNodeThenModulesThenScriptsThenProgramsThenTexts)
{
    static constexpr cmd_row rows[] = {
        {"echo", 4, [](std::string_view) { note("module", "echo"); }, ""},
        {"ping", 4, [](std::string_view) { note("module", "ping"); }, ""},
    };
    static constexpr module_desc module{.commands = rows};
    const PluggedModule plugged(module);
    for (const char* name : {"ECHO.MAC", "PING.MAC", "SHELL.MAC"})
        test::write_file(name, "echo script");
    test::write_file("RESULT.INF", "");
    test::write_file("weather.inf", "");

    EXPECT_TRUE(cmd_line("echo; ping; shell; result 0; WEA"));
    EXPECT_EQ(ran(), "echo() module(ping) echo(script) text(weather.inf) ");
}

TEST_F(Interpreter, AWordNamesItsOwnFileFirstAndNothingOutsideTheWorkingDirectory)
{
    test::FakeUser user;
    std::filesystem::create_directories("node/sub");
    for (const char* name : {"X.MAC", "X.INF", "node/sub/X.MAC"})
        test::write_file(name, "echo outside");
    std::filesystem::current_path("node");
    test::write_file("H-1.MAC", "echo longer");
    test::write_file("H.MAC", "echo exact");

    for (const char* word : {"../X", "sub/X", "..\\X", "sub:X", "*"})
        EXPECT_FALSE(cmd_line(word)) << word;
    EXPECT_FALSE(cmd_exec("", ""));
    EXPECT_TRUE(cmd_line("h; ?; h-"));
    EXPECT_EQ(ran(), "echo(exact) echo(exact) echo(longer) ");
}

TEST_F(Interpreter, ShowsAProgramsResult)
{
    test::FakeUser sysop("N0OP", true);
    EXPECT_TRUE(cmd_line("result 0; result 65535"));
    EXPECT_FALSE(cmd_line("result -1"));
    EXPECT_EQ(sysop.output, "Program returns = 65535\r'result' is no command\r");
}

TEST_F(Interpreter, OnlyAReentrantProgramRunsTwiceAtOnce)
{
    test::spawn("A", [] { cmd_line("once"); });
    test::spawn("B", [] { cmd_line("twice"); });
    test::settle();
    test::FakeUser sysop("N0OP", true);
    EXPECT_FALSE(cmd_line("once"));
    EXPECT_EQ(sysop.output, "Command is in use\r'once' is no command\r");
    EXPECT_TRUE(cmd_line("twice; twice; once"));
}

} // namespace
} // namespace kelo
