#include "runtime/user.h"

#include "runtime/console.h"
#include "tests/support/fake_user.h"
#include "tests/support/monitor_listener.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using namespace std::string_literals;

TEST(CurrentUser, LinesAreEdited)
{
    test::FakeUser user;
    user.input = "\bab\x7F"
                 "c\0\x11\x12\n\xE4\r"
                 "wrong\x15no\x18yes\r"
                 "123456"s;

    EXPECT_EQ(user_getline(80), "ac\n\xE4");
    EXPECT_EQ(user_getline(80), "yes");
    EXPECT_EQ(user_getline(0), "");
    EXPECT_EQ(user_getline(4), "1234");
    EXPECT_EQ(user_getline(80), std::nullopt);
}

TEST(CurrentUser, RawLinesKeepTheirEndAndAreCutWhenLong)
{
    test::FakeUser user;
    user.input = "a\b\n" + std::string(300, 'x') + "\rcut";

    EXPECT_EQ(user_readline(), "a\b\n");
    EXPECT_EQ(user_readline(), std::string(251, 'x'));
    EXPECT_EQ(user_readline(), std::string(49, 'x') + "\r");
    EXPECT_EQ(user_readline(), std::nullopt);
}

TEST(CurrentUser, WithoutOneOutputGoesToTheMonitorFeed)
{
    buf_init(35, 100);
    test::MonitorListener listener;
    const std::string long_text(400, 'x');

    user_printf("%s\n", long_text);
    EXPECT_FALSE(user_putc('y'));
    EXPECT_EQ(listener.take(), long_text + "\r");
    mprintf("%s", long_text);
    EXPECT_EQ(listener.take(), long_text.substr(0, 321));
    EXPECT_TRUE(user_is_sysop());
}

} // namespace
} // namespace kelo
