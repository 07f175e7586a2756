#include "command/script.h"

#include "main/startup.h"
#include "tests/unit/command/recorded_commands.h"

#include <optional>

namespace kelo {
namespace {

class Script : public test::RecordedCommands {
protected:
    static std::string run(std::string_view text, std::string_view arguments = "")
    {
        test::write_file("T.NET", text);
        run_script("T.NET", arguments);
        return ran();
    }
};

TEST_F(Script, RunsOneCommandALineAndPassesOverTheRest)
{
    test::FakeUser user;
    EXPECT_EQ(run("# title\r\n\n  echo a;b#c\rnonsense\nsys\necho last"), "echo(a;b) echo(last) ");
    EXPECT_EQ(run("#" + std::string(327, ' ') + "echo tail of a comment\necho next"), "echo(next) ");
    EXPECT_EQ(user.output, "");
}

TEST_F(Script, Substitutes)
{
    EXPECT_EQ(run("echo <$C$c>"), "echo(<>) ");
    test::FakeUser user("N0USR-7");
    EXPECT_EQ(run("echo $2|$1|$3|$@|$C|$c|$$$x$0|$", "a  b"), "echo(b|a||a  b|N0USR|N0USR-7|$x0|) ");
    EXPECT_EQ(run("echo $9", "1 2 3 4 5 6 7 8 9 10"), "echo(9 10) ");
    EXPECT_EQ(run("echo $1", "$C"), "echo($C) ");
    EXPECT_EQ(run("echo $!"), formatted("echo(%p) ", proc_current()->id));
}

TEST_F(Script, SkipsALineThatWouldBeTooLongOrHoldAnOddCallsign)
{
    test::FakeUser user("../Z");
    EXPECT_EQ(run("echo $@$@$@$@\necho $C\necho $c\necho fits", std::string(90, 'x')), "echo(fits) ");
}

TEST_F(Script, SysLendsTheRightsForOneLine)
{
    test::FakeUser user;
    EXPECT_EQ(run("param 1\nSYS param 2\nparam 3"), "param(2) ");
    EXPECT_FALSE(user.sysop);
    user.sysop = true;
    EXPECT_EQ(run("sys param 1\nparam 2"), "param(1) param(2) ");
}

TEST_F(Script, QuotesAStrangersWordsForTheShellOnly)
{
    test::FakeUser user;
    test::write_file("INNER.NET", "shell $1");
    EXPECT_EQ(run("sys Shell ls $1 >x", "a|b"), "[Shell][ls][a\\|b][>x]");
    EXPECT_EQ(run("sys execute INNER $1", "`b`"), "[shell][\\`b\\`]");
    EXPECT_EQ(run("sys echo $1", "a|b"), "echo(a|b) ");
    user.sysop = true;
    EXPECT_EQ(run("sys shell $1", "a|b"), "[shell][a|b]");
}

TEST_F(Script, AStrangersWordsAreStillQuotedInAScriptThatWasStartedForHim)
{
    test::FakeUser user;
    test::write_file("INNER.MAC", "shell $1");
    test::write_file("MIDDLE.MAC", "start inner $1");
    const auto run_to_the_end = [](std::string_view text) {
        const std::string at_once = run(text, "a|b");
        test::settle();
        return at_once + ran();
    };
    EXPECT_EQ(run_to_the_end("sys start inner $1"), "[shell][a\\|b]");
    EXPECT_EQ(run_to_the_end("sys start middle $1"), "[shell][a\\|b]");
    user.sysop = true;
    EXPECT_EQ(run_to_the_end("start middle $1"), "[shell][a|b]");
}

TEST_F(Script, ALongStartedCommandKeepsItsLastWords)
{
    const std::string name(80, 'x');
    EXPECT_EQ(run("start shell cp a b $1 folder", name), "[shell][cp][a][b][" + name + "][folder]");
}

TEST_F(Script, StopsAScriptThatCallsItself)
{
    test::MonitorListener log;
    test::write_file("LOOP.MAC", "echo\nloop");
    for (int round = 0; round < 2; ++round) {
        test::spawn("USER", [] { cmd_line("loop; loop"); });
        test::settle();
        EXPECT_EQ(ran().size(), 2 * 16 * std::string_view("echo() ").size());
    }
    EXPECT_THAT(log.take(), testing::HasSubstr("LOOP.MAC not executed. Recursion too deep"));
}

TEST_F(Script, ExecuteForcesTheExtensionAndKeepsTheCase)
{
    test::MonitorListener log;
    test::write_file("boot.NET", "echo $@");
    cmd_execute("boot.txt  a b");
    cmd_execute("BOOT");
    EXPECT_EQ(ran(), "echo(a b) ");
    EXPECT_THAT(log.take(), testing::HasSubstr("File BOOT.NET not found"));
}

// An errand that the reset cut off before its process could end it is forgotten: whichever process takes that block
// next works for nobody.
TEST(ScriptAfterAReset, ForgetsTheErrandsOfTheNodeBefore)
{
    std::optional<StrangersErrand> cut_off;
    cut_off.emplace(true);
    node_reset();
    EXPECT_FALSE(serves_stranger());
}

} // namespace
} // namespace kelo
