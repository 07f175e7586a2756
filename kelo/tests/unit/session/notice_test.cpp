#include "tests/unit/session/session_fixture.h"

namespace kelo {
namespace {

struct Notice : SessionFixture {
    FakeConnection one{"N0ONE-1"}, two{"N0TWO"};

    Notice()
    {
        enter(one);
        enter(two);
    }
};

TEST_F(Notice, IsShownAtThePromptWhichThenComesAgain)
{
    EXPECT_TRUE(user_message("N0SND", "Ann", "n0one", "hi"));
    EXPECT_TRUE(user_notify(1, "A B"));
    test::settle();

    EXPECT_EQ(one.take_output(), "\r\r****** Message from Ann, N0SND:\r\rhi\r\r******\r\r=>");
    EXPECT_EQ(two.take_output(), "\r*** route: A B\r\r=>");
}

TEST_F(Notice, AUserHasRoomForOneAndAllMeansTheOthers)
{
    EXPECT_TRUE(user_notify(0, "first\r"));
    EXPECT_FALSE(user_notify(0, "second"));
    EXPECT_TRUE(user_message("N0SND", "", "ALLE", "hi"));
    EXPECT_FALSE(user_message("N0SND", "", "all", "again"));
    test::settle();

    EXPECT_EQ(one.take_output(), "\r*** route: first\r\r=>");
    EXPECT_EQ(two.take_output(), "\r\r****** Message from N0SND:\r\rhi\r\r******\r\r=>");
}

TEST_F(Notice, IsNotPostedToNobodyToAProtocolOrWhenBuffersAreShort)
{
    EXPECT_FALSE(user_notify(2, "x"));
    EXPECT_FALSE(user_notify(4000, "x"));
    EXPECT_FALSE(user_message("N0SND", "", "N0ON", "x"));
    user_in_slot(1)->notices = NoticePolicy::refuse;
    EXPECT_FALSE(user_notify(1, "x"));
    while (buf_avail() > 45)
        getbuf();
    EXPECT_FALSE(user_notify(0, "x"));
}

TEST_F(Notice, StaysOutOfAnUpload)
{
    std::optional<std::string> uploaded;
    action = [&] { uploaded = user_getline_buf(); };
    one.command("do");

    EXPECT_TRUE(user_notify(0, "A"));
    test::settle();
    EXPECT_EQ(one.take_output(), "");

    EXPECT_EQ(one.command("data"), "=>\r*** route: A\r\r=>");
    EXPECT_EQ(uploaded, "data\r");
}

} // namespace
} // namespace kelo
