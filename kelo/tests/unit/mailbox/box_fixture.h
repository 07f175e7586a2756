// The whole mailbox, with users on connections that the test plays.
#pragma once

#include "mailbox/box_commands.h"
#include "mailbox/store.h"
#include "runtime/file_search.h"
#include "runtime/process.h"
#include "session/user_table.h"
#include "tests/support/fake_connection.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/files.h"
#include "tests/support/texts.h"

#include <gtest/gtest.h>

namespace kelo {

// Somebody who has logged in.
struct BoxUser : test::FakeConnection {
    std::string greeting;

    explicit BoxUser(std::string_view callsign, bool sysop = false) : FakeConnection(callsign)
    {
        connect(service_mailbox);
        greeting = take_output();
        session().sysop = sysop;
    }

    user_session& session() const { return *static_cast<user_session*>(owner->user); }

    // Sends each text as a frame, and returns the answer without the prompt at its end.
    std::string type(std::initializer_list<std::string_view> texts)
    {
        for (const std::string_view text : texts)
            send(text);
        const std::string output = take_output();
        return output.ends_with(" de N0NODE>") ? output.substr(0, output.rfind("\r(")) : output;
    }

    // The answer to a line, without the line end that starts it.
    std::string ask(std::string_view line) { return type({line, "\r"}).substr(1); }

    void mail(std::string_view target_and_title, std::string_view text = "text\r")
    {
        const std::string answer = type({"send ", target_and_title, "\r", text, "***END\r"});
        EXPECT_TRUE(answer.ends_with(" stored\r") && !answer.ends_with("be stored\r")) << answer;
    }
};

// The sessions, and the mailbox on them, as the node starts them.
inline void start_mailbox()
{
    test::start_sessions();
    mailbox_hooks = mailbox_services();
    mbx_init();
}

struct BoxFixture : testing::Test {
    BoxFixture() { start_mailbox(); }

    // The text of the message that was begun last.
    static std::string newest_text() { return test::read_file(message_file_name(mbx_counter())).substr(48); }
};

using test::contains;

} // namespace kelo
