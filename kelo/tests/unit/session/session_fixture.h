// A node with a few commands of its own, for tests of what happens inside a session.
#pragma once

#include "command/interpreter.h"
#include "session/box_session.h"
#include "session/handle_pool.h"
#include "session/hooks.h"
#include "session/log_command.h"
#include "session/session_commands.h"
#include "session/session_io.h"
#include "session/user_list.h"
#include "tests/support/fake_connection.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"

#include <gtest/gtest.h>

namespace kelo {

using test::FakeConnection;

constexpr std::string_view greeting = "KELO/LINUX/MIPSel V1.39\r=>";

struct SessionFixture : testing::Test {
    // What the command `do` runs in the user's process.
    static inline std::function<void()> action;

    static constexpr cmd_row commands[] = {
        {"bbs", 1, cmd_bbs, ""},   {"do", 2, [](std::string_view) { action(); }, ""},
        {"log", 3, cmd_log, ""},   {"null", 4, cmd_null, ""},
        {"quit", 1, cmd_quit, ""}, {"user", 1, cmd_user, ""},
    };

    explicit SessionFixture(unsigned users = 4, std::size_t free_stacks = 12) : stacks(free_stacks)
    {
        test::start_sessions(users, stacks);
        command_hooks.node_commands = commands;
    }

    // Connects and reads the greeting.
    static void enter(FakeConnection& user)
    {
        ASSERT_TRUE(user.connect());
        ASSERT_EQ(user.take_output(), greeting);
    }

    // What `body` prints when the user's process runs it.
    static std::string output_of(FakeConnection& user, std::function<void()> body)
    {
        action = std::move(body);
        const std::string output = user.command("do");
        EXPECT_TRUE(output.starts_with('\r') && output.ends_with("=>")) << output;
        return output.substr(1, output.size() - 3);
    }

    void expect_everything_returned() const
    {
        test::settle();
        EXPECT_EQ(user_count(), 0U);
        EXPECT_EQ(l7_used(), 0U);
        EXPECT_EQ(buf_avail(), buf_total());
        EXPECT_EQ(stack_avail(), stacks);
    }

    const std::size_t stacks;
};

} // namespace kelo
