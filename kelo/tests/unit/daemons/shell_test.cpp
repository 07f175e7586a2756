#include "daemons/shell.h"

#include "command/interpreter.h"
#include "command/script.h"
#include "tests/support/fake_user.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace kelo {
namespace {

class Shell : public testing::Test {
protected:
    Shell()
    {
        static constexpr daemon_row programs[] = {{"shell", xcmd_shell, false, ""}};
        test::start_processes();
        xcmd_init(programs);
    }

    test::FakeUser user{"N0OP", true};
};

TEST_F(Shell, RelaysAllOutputWhileTheNodeGoesOn)
{
    // The program can finish only if another process runs after its first line has arrived.
    test::spawn("OTHER", [this] {
        while (user.output.empty())
            proc_sleep(1);
        test::write_file("go", "");
    });
    cmd_exec("shell", "echo first; until [ -e go ]; do sleep 0.01; done; head -c 100000 /dev/zero");
    EXPECT_EQ(user.output, "first\r" + std::string(100'000, '\0'));
}

TEST_F(Shell, EndsWithItsCommandWhenTheNodeIsReset)
{
    test::spawn("SHELL", [] {
        test::FakeUser sysop("N0OP", true);
        cmd_exec("shell", "echo $$ >pid.tmp; mv pid.tmp pid; exec sleep 60");
    });
    for (int tries = 0; tries < 1000 && !std::filesystem::exists("pid"); ++tries) {
        test::settle();
        usleep(10'000);
    }
    const pid_t command = std::stoi(test::read_file("pid"));

    EXPECT_EQ(proc_reset(100), 0U);
    const bool left_running = kill(command, 0) == 0;
    if (left_running)
        kill(command, SIGKILL);
    EXPECT_FALSE(left_running);
}

TEST_F(Shell, RefusesACommandThatDoesNotFit)
{
    cmd_exec("shell", "");
    cmd_exec("shell", "touch a " + std::string(119, 'b'));
    EXPECT_EQ(user.output, "");
    EXPECT_TRUE(std::filesystem::remove("a"));
    cmd_exec("shell", "touch a " + std::string(120, 'b'));
    EXPECT_EQ(user.output, "Argument list too long\r");
    EXPECT_FALSE(std::filesystem::exists("a"));
}

TEST_F(Shell, TakesAStrangersWordsAsTextHoweverTheScriptQuotesThem)
{
    user.sysop = false;
    test::write_file("BARE.NET", "sys shell printf %s $1");
    test::write_file("QUOTED.NET", "sys shell echo \"$@\" 2>&-\nsys shell exec 2>&-; echo '$@'");
    for (const char* word : {";>pwned", "`>pwned`", "$(>pwned)", "'|>pwned|'", "\"&>pwned&\"", "\\';>pwned;\\'", "*"}) {
        run_script("BARE.NET", word);
        EXPECT_EQ(user.take_output(), word);
        run_script("QUOTED.NET", word);
        user.take_output();
        EXPECT_FALSE(std::filesystem::exists("pwned")) << word;
    }
}

} // namespace
} // namespace kelo
