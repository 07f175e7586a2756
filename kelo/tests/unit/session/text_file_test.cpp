#include "session/text_file.h"

#include "ax25/port_record.h"
#include "tests/support/monitor_listener.h"
#include "tests/unit/session/session_fixture.h"

namespace kelo {
namespace {

using namespace std::string_literals;

struct TextFile : SessionFixture {
    FakeConnection user{"N0USR-7"};

    TextFile() { enter(user); }

    std::string expanded(const std::string& content)
    {
        test::write_file("T.TXT", content);
        return output_of(user, [] { EXPECT_TRUE(txt_send("T.TXT")); });
    }
};

TEST_F(TextFile, ExpandsEscapesAndMacros)
{
    user.port = 2;
    l2_port(2)->name = "70cm";
    const std::pair<std::string, std::string> cases[] = {
        {"a\r\nb\t\n", "a\rb\t\r"},
        {"\\a\\0\\n\\%\\\\", "\a\0\n%\\"s},
        {"%C %N %c %y %Y", "N0USR N0USR N0USR-7 N0NODE N0NODE"},
        {"%D %d %T %t", "09.09.01 09.09.01 01:46:40 01:46:40"},
        {"%P %p", "P2     -1 70cm"},
        {"%V %v", "1.39 KELO/LINUX/MIPSel V1.39"},
        {"%%%x%_", "%%x\r\n"},
        {"100%", "100%"},
        {"end\\", "end\\"},
    };
    for (const auto& [content, expected] : cases)
        EXPECT_EQ(expanded(content), expected) << content;
}

TEST_F(TextFile, IncludesOthersButNotWithoutEnd)
{
    const std::string longest_name(39, 'n');
    test::write_file("b.txt", "%C");
    test::write_file(longest_name, "long");

    EXPECT_EQ(expanded("A%Fb.txt%B%Fmissing%C"), "AN0USRBC");
    EXPECT_EQ(expanded("%F" + longest_name + "%"), "long");
    EXPECT_EQ(expanded("%F" + longest_name + "nrest"), "rest");
    EXPECT_EQ(expanded("x%FT.TXT%"), std::string(9, 'x'));
}

TEST_F(TextFile, PlainChangesOnlyLineFeeds)
{
    test::write_file("T.TXT", "%C\\a\r\n");
    EXPECT_EQ(output_of(user, [] { txt_send_plain("T.TXT"); }), "%C\\a\r\r");
    EXPECT_FALSE(txt_send_plain("missing"));
    EXPECT_FALSE(txt_send("missing"));
}

TEST_F(TextFile, WithoutAUserGoesToTheMonitorFeedUnexpanded)
{
    test::MonitorListener listener;
    const std::string line(100, 'x');
    test::write_file("T.TXT", line + "\n%C");

    EXPECT_TRUE(txt_send("T.TXT"));
    EXPECT_EQ(listener.take(), line + "\r%C");
}

} // namespace
} // namespace kelo
