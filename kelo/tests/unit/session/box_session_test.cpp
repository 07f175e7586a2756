#include "ax25/tnc_config.h"
#include "os/directory.h"
#include "runtime/file_search.h"
#include "tests/unit/session/session_fixture.h"

namespace kelo {
namespace {

using namespace std::string_literals;

constexpr std::string_view welcome = "Welcome to LINUX/MIPSelBOX. Logins: 1\r";

struct BoxSession : SessionFixture {
    FakeConnection user{"N0USR-7"};

    BoxSession()
    {
        mailbox_hooks.mbx_prompt = [] { user_printf("box>"); };
        mailbox_hooks.mbx_interpret = cmd_line;
        mailbox_hooks.mbx_list = [](std::uint32_t from, std::uint32_t to) {
            user_printf("[%s %d-%d]", proc_session()->board, from, to);
        };
    }

    std::string log_in()
    {
        user.connect(service_mailbox);
        return user.take_output();
    }
};

TEST_F(BoxSession, RemembersTheUserFromOneLoginToTheNext)
{
    test::write_file("CTEXT.TXT", "ctext\n");
    test::write_file("DTEXT.TXT", "dtext\n");
    EXPECT_EQ(log_in(), std::string(welcome) +
                            "ctext\rHello N0USR\r\rFor input of Your name see command: name\r[N0USR 1-50]box>");
    user_in_slot(0)->usr.name = "Ann";
    test::advance_clock(2000);
    EXPECT_EQ(user.command("quit"), "vy 73\rdtext\r");
    EXPECT_EQ(test::read_file("N0USR.USR"), "\xFF\xFF\xFF\xFF\x00\xCA\x9A\x3B\x02\xCA\x9A\x3B"
                                            "Ann"s);
    expect_everything_returned();

    EXPECT_EQ(log_in(),
              std::string(welcome) + "ctext\rHello Ann, last login was Sun Sep  9 01:46:40 2001\r\r[N0USR 1-50]box>");
}

TEST_F(BoxSession, ShowsOnlyNewsThatCameSinceTheLastLogin)
{
    test::write_file("NEWS.TXT", "storm\n");
    const UnixTime written = file_status("NEWS.TXT")->modified;
    user_session session;

    session.usr.logintime = written;
    enter(user);
    EXPECT_NE(output_of(user, [&] { news_check(session); }).find("NEW-NEW-\r\rstorm\r\rNEW-"), std::string::npos);
    session.usr.logintime = written + 1;
    EXPECT_EQ(output_of(user, [&] { news_check(session); }),
              formatted("\rNews from %-14.14lt. Read with NE)ws.\r\r", written));
}

TEST_F(BoxSession, MailOnTheUsersBoardJoinsTheUsersOwn)
{
    test::write_file("N0USR.BRB", "aaaa");
    log_in();
    EXPECT_EQ(test::read_file("N0USR.URB"), "aaaa");

    FakeConnection again("N0USR");
    test::write_file("N0USR.BRB", "bbbb");
    again.connect(service_mailbox);
    EXPECT_EQ(test::read_file("N0USR.URB"), "aaaabbbb");
    EXPECT_FALSE(file_status("N0USR.BRB"));

    test::write_file("N0USR.BRB", "");
    again.command("quit");
    EXPECT_EQ(test::read_file("N0USR.URB"), "aaaabbbb");

    test::write_file("N0USR.URB", "");
    user.command("quit");
    EXPECT_FALSE(file_status("N0USR.URB"));
}

TEST_F(BoxSession, ACallThatIsNoFileNameGetsNoLogin)
{
    dir_make("D");
    for (const char* call : {"D/Z", "N0*", ""}) {
        FakeConnection forged(call);
        forged.connect(service_mailbox);
        EXPECT_EQ(forged.take_output(), "bbs is not active.\r");
        expect_everything_returned();
    }
    EXPECT_FALSE(file_exists("*.USR") || file_exists("D/*.USR"));

    test::write_file("D/Z.USR", "123456789012");
    EXPECT_FALSE(usr_load("D/Z"));
}

TEST_F(BoxSession, BbsComesBackToTheNodeUnlessTheUserHasGone)
{
    enter(user);
    tnc_options.bbs = 0;
    EXPECT_EQ(user.command("bbs"), "\rbbs is not active.\r=>");

    user_in_slot(0)->sysop = true;
    EXPECT_TRUE(user.command("bbs").ends_with("box>"));
    EXPECT_STREQ(user_in_slot(0)->activity, "box");
    EXPECT_EQ(user.command("quit"), "vy 73\r=>");
    EXPECT_STREQ(user_in_slot(0)->activity, "con");

    user.command("bbs");
    user.indicate(Indication::disconnected);
    expect_everything_returned();
}

TEST_F(BoxSession, UserListsTheSessionsOrOneUserFile)
{
    FakeConnection gone("N0GONE");
    enter(gone);
    enter(user);
    gone.command("quit");
    user_in_slot(1)->sysop = true;
    user_in_slot(1)->usr.name = "Ann";
    test::advance_clock(65'000);
    test::write_file("N0OLD.USR", "\0\0\0\0\0\0\0\0\x3C\0\0\0Bob"s);
    test::write_file("N0CUT.USR", "short");

    EXPECT_EQ(output_of(user, [] { mbxcmd_user(""); }),
              "\r # Po   Baud Call   Name             write   read  min:ss\r\r"
              " 2 P0     -1 N0USR  Ann            *     3     26    1:05\r\r");
    EXPECT_EQ(output_of(user, [] { mbxcmd_user("n0old"); }),
              "\rname       : Bob\rlast login : Thu Jan  1 00:00:00 1970\rlast logout: Thu Jan  1 00:01:00 1970\r\r");
    EXPECT_EQ(output_of(user, [] { mbxcmd_user("n0cut"); }), "\rN0CUT not known\r\r");
}

} // namespace
} // namespace kelo
