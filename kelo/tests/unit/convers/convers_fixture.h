// A convers server for each test. Its clock starts at 1:46, at second 1000000000.
#pragma once

#include "tests/support/convers_server.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"

#include <gtest/gtest.h>

namespace kelo {

using test::Chatter;

struct ConversFixture : testing::Test, test::ConversServer {
    // A line that `from` sends, what he gets back, and what `to` gets. A '~' stands for the time stamp.
    struct Exchange {
        std::string line;
        std::string answer;
        std::string heard = {};
    };

    static std::string stamped(std::string text)
    {
        for (std::size_t at; (at = text.find('~')) != std::string::npos;)
            text.replace(at, 1, "*** ( 1:46) ");
        return text;
    }

    static void play(Chatter& from, Chatter& to, const std::vector<Exchange>& exchanges)
    {
        from.read();
        to.read();
        for (const Exchange& exchange : exchanges) {
            EXPECT_EQ(from.ask(exchange.line), stamped(exchange.answer)) << exchange.line;
            EXPECT_EQ(to.read(), stamped(exchange.heard)) << exchange.line;
        }
    }

    static testing::AssertionResult has(const std::string& text, const std::string& part)
    {
        if (text.find(stamped(part)) != std::string::npos)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << testing::PrintToString(text);
    }
};

} // namespace kelo
