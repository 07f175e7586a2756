#include "convers/permlink.h"
#include "tests/unit/convers/convers_fixture.h"

#include <filesystem>

namespace kelo {
namespace {

struct ConversHost : ConversFixture {
    Chatter& ann = enter("ANN", 5);
    Chatter& west = link("west");
    Chatter& east = link("east", "a");
};

TEST_F(ConversHost, ANewNeighbourLearnsEverything)
{
    ann.type("/pers Ann\r/away tea\r/topic news\r/mode +tl\r");
    west.type("^USER bob faraway 77 -1 6 Bob\r^OPER x -1 bob\r^DEST faraway 10 Rev2\r");
    EXPECT_EQ(link("north").read(), "\r^HOST n0node VL-3.12x Admpu\r"
                                    "^DEST east 100 rev1\r^DEST faraway 109 rev2\r^DEST west 100 rev1\r"
                                    "^USER bob faraway 77 -1 6 Bob\r^OPER conversd -1 bob\r"
                                    "^USER ann n0node 1000000000 -1 5 Ann\r^OPER conversd 5 ann\r"
                                    "^AWAY ann n0node 1000000000 tea\r"
                                    "^TOPI conversd n0node 1000000000 5 news\r^MODE 5 +tl\r");
}

TEST_F(ConversHost, EveryEventOfOneCommandReachesTheHosts)
{
    Chatter& op = connect("OP", true);
    east.read();
    op.ask("convers 9");
    EXPECT_EQ(east.read(), "^USER op n0node 1000000001 -1 9 \r^OPER conversd 9 op\r^OPER op -1 op\r");
    op.ask("/join 8");
    EXPECT_EQ(east.read(), "^USER op n0node 1000000001 -1 8 \r^OPER conversd 8 op\r");
    play(op, east,
         {
             {"/mode 5 +mo ann op", "*** Flags: M\r", "^OPER op 5 ann\r^OPER op 5 op\r^MODE 5 -sptiml+M\r"},
             {"/away x", "~You are marked as being away.\r", "^AWAY op n0node 69 1000000000 x\r"},
             {"/invite nobody", "", "^INVI op nobody 8\r"},
             {"/links @ east", "*** Request sent to east.\r", "^LINK op east\r"},
             {"/quit", "Convers session terminated.\r=>",
              "^USER op n0node 1000000001 8 -1 /quit\r^USER op n0node 1000000001 9 -1 /quit\r"},
         });
}

TEST_F(ConversHost, LocalUsersHearOfRemoteOnes)
{
    play(west, ann,
         {
             {"^user LongerThanNine west 7 -1 5 hi", "", "~longertha@west joined channel 5\r    (hi)\r"},
             {"^CMSG longerthannine 5 hello", "", "<longertha>: hello\r"},
             {"^UMSG longertha ann psst", "", "<*longertha*>: psst\r"},
             {"^AWAY longertha west 69 999000000 out", "", "~longertha@west has gone away:\r    out\r"},
             {"^TOPI x west 50 5 new", "", "~x@west on channel 5 set channel topic:\r               new\r"},
             {"^TOPI x west 50 5 stale", ""},
             {"^UDAT longertha west Tim", "", "~longertha@west on channel 5 set personal text:\r    Tim\r"},
             {"^USER longertha west 7 5 5 @", "", "~longertha@west on channel 5 removed personal text.\r"},
         });
    EXPECT_TRUE(has(ann.ask("/who n"), "longer  west   west       5 Jan  1 (AWAY)\r"));
    EXPECT_TRUE(has(ann.ask("/who a"), " out (since Aug 28)\r"));
    const std::string why(300, 'z');
    play(west, ann,
         {{"^USER longerthannine west 8 5 -1 " + why, "", "~longertha@west left channel 5 (" + why + ").\r"}});
    EXPECT_TRUE(has(ann.ask("/join"), "There are 1 users."));
}

TEST_F(ConversHost, MessagesGoOnceAndOnlyWhereTheyAreRead)
{
    west.type("^USER bob west 7 -1 5\r^USER bob west 7 -1 6\r^USER cat west 7 -1 5\r");
    east.read();
    play(ann, west,
         {
             {"hello", "", "^CMSG ann 5 hello\r"},
             {"/msg bob psst", "", "^UMSG ann bob psst\r"},
             {"/exclude x y", "", "^UMSG ann cat y\r^UMSG ann bob y\r"},
         });
    EXPECT_EQ(east.read(), "");
    play(ann, west, {{"/mode +l", "*** Flags: L\r", "^MODE 5 -sptiml+L\r"}, {"among us", ""}});
    play(east, west, {{"^CMSG dan 6 hi", "", "^CMSG dan 6 hi\r"}, {"^OPER x 6 bob", "", "^OPER east 6 bob\r"}});
    play(west, east, {{"^CMSG bob 6 hi", ""}, {"^MODE -1 +o cat", "", "^OPER west -1 cat\r"}});
}

TEST_F(ConversHost, MalformedLinesAreIgnoredAndUnknownOnesPassedOn)
{
    for (const char* line : {"/",
                             "/who",
                             "text",
                             "^HOST other",
                             "^AWAY",
                             "^AWAY bob",
                             "^USER bob abc 1 -1 5",
                             "^USER bob 1234 1 -1 5",
                             "^USER bob a_bc 1 -1 5",
                             "^USER bob west 1 -1 -1",
                             "^USER bob west 1 -1 65541",
                             "^USER bob west 1 -2 5",
                             "^OPER x 65535 ann",
                             "^OPER x 5",
                             "^MODE 65535 +o ann",
                             "^INVI bob",
                             "^INVI bob eve 65541",
                             "^TOPI bob",
                             "^DEST",
                             "^LINK bob",
                             "^ROUT east",
                             "^CMSG bob 65541 x",
                             "^UDAT ann"})
        play(west, east, {{line, ""}});
    EXPECT_EQ(ann.read(), "");
    for (const std::string line : {"^", "^AWA bob west 1", "^NeW  Thing "})
        play(west, east, {{line, "", line + '\r'}});
}

TEST_F(ConversHost, NobodySmugglesInAHostLine)
{
    west.type("^USER bob west 7 -1 5\r");
    west.read();
    ann.ask(std::string(1986, 'x') + "^OPER x -1 a");
    EXPECT_EQ(west.read(), "^CMSG ann 5 " + std::string(1985, 'x') + '\r');

    play(west, east,
         {{"^NEW " + std::string(1993, 'x') + "^OPER x -1 ann", "", "^NEW " + std::string(1992, 'x') + '\r'},
          {"^PING", "^PONG 0\r"}});

    // A pending notice would be shown in the middle of an unfinished line.
    ann.ask("/invite west");
    west.type("^PI");
    EXPECT_EQ(west.ask("NG"), "^INVI ann west 5\r^PONG 0\r");
}

TEST_F(ConversHost, DestinationsAreAnnouncedWhenTheyChangeEnough)
{
    play(west, east,
         {
             {"^DEST far 80 r", "", "^DEST far 80 r\r"},
             {"^DEST far 88 r", ""},
             {"^DEST far 91 r", "", "^DEST far 91 r\r"},
             {"^DEST gone -5 r", ""},
             {"^PONG 9", "", "^DEST west 5 rev1\r"},
         });
    play(east, west,
         {
             {"^DEST big 99999999999 r", "", "^DEST big 2147483647 r\r"},
             {"^DEST big 0", "", "^DEST big 0\r"},
             {"^PONG -1", ""},
             {"^USER dan east 7 -1 1", "", "^USER dan east 7 -1 1 \r"},
             {"^ROUT far dan 2", "^UMSG conversd dan *** route: n0node (5) west -> far\r", "^ROUT far dan 1\r"},
             {"^ROUT far dan -1", "^UMSG conversd dan *** route: n0node (5) west -> far\r"},
         });
    const std::string header = "Host      State        Quality Revision  Since NextTry Tries Queue    RX    TX\r";
    play(
        ann, west,
        {
            {"/dest", "east      (rev1    )  1s   far       (r       ) 91s   west      (rev1    )  5s\r***\r"},
            {"/dest far", "*** Host : far (r       ) T=91s\r*** route: n0node (5) west -> far\r", "^ROUT far ann 99\r"},
            {"/dest west", "*** Host : west (rev1    ) T=5s\r*** route: n0node (5) west -> west\r"},
            {"/dest big", "*** no route to big\r"},
            {"/links", header +
                           "west      Connected     1s/9s  rev1       1:46                   0    0K    0K\r"
                           "east      Connected       1s   rev1       1:46                   0    0K    0K\r***\r"},
        });
    EXPECT_TRUE(
        has(ann.ask("/dest #"), "big                         0            east         (rev1    )     1 ->east  \r"));
    EXPECT_TRUE(
        has(east.ask("^LINK dan n0node"), "^UMSG conversd dan *** Links at n0node\r^UMSG conversd dan " + header));
}

TEST_F(ConversHost, ALostLinkTakesItsUsersAndRoutesAlong)
{
    west.type("^USER bob far1 7 -1 5\r^DEST far1 3 r\r");
    ann.read();
    east.read();
    Chatter& again = link("west");
    EXPECT_EQ(ann.read(), stamped("~bob@far1 left channel 5 (link reorg).\r"));
    EXPECT_EQ(east.read(),
              "^DEST far1 0\r^DEST west 0\r^USER bob far1 1000000001 5 -1 link reorg\r^DEST west 1 rev1\r");
    EXPECT_EQ(west.disconnects, 1U);
    EXPECT_EQ(again.disconnects, 0U);
}

TEST_F(ConversHost, ARouteLearntAtLinkUpIsWithdrawnToo)
{
    east.ask("/fail");
    west.ask("^DEST far 3 r");
    Chatter& north = link("north");
    EXPECT_TRUE(has(north.read(), "^DEST far 102 r\r"));
    play(west, north, {{"^DEST far 0", "", "^DEST far 0\r"}});
}

TEST_F(ConversHost, ALoopLocksTheLinkUntilTheSysopRestartsIt)
{
    west.ask("^DEST n0node 5 r");
    EXPECT_EQ(west.disconnects, 1U);
    EXPECT_TRUE(
        has(ann.ask("/links"), "west      Disc./locked   ---              1:46   2:46     0\r 1 loops detected.\r"));
    link("north").ask("^USER bob east 7 -1 5");
    EXPECT_EQ(ann.ask("/restart"), "You must be an operator to restart!\r");
    EXPECT_EQ(enter("OP", 1, true).ask("/restart"), "Link to west delocked.\rLink to north delocked.\r");
}

TEST_F(ConversHost, ANeighbourThatDoesNotAnswerPingsLosesItsRoutes)
{
    west.read();
    ASSERT_TRUE(test::run_until([&] { return !west.frames.empty(); }, 76'000));
    EXPECT_GT(os_time(), test::start_time + 60);
    EXPECT_EQ(west.read(), "^PING\r");
    test::advance_clock(4000);
    west.ask("^PONG 0");
    EXPECT_EQ(permlink_find("west")->nextping, permlink_find("west")->pingsent + 4 * 60);

    test::advance_clock(7'299'000);
    ann.ask("/uptime");
    EXPECT_EQ(ann.ask("/dest"), "***\r");
}

TEST_F(ConversHost, TheSysopChangesTheTableOfLinks)
{
    EXPECT_TRUE(has(ann.ask("/links - west"), "You must be an operator to set up new links\r"));
    Chatter& op = enter("OP", 1, true);
    EXPECT_TRUE(has(op.ask("/links -"), "Argument error !\r"));
    EXPECT_TRUE(has(op.ask("/links north-2 23 a b c d e f g h-1 i"), "(NORTH-2 on port 23 via A B C D E F G H-1)\r"));
    EXPECT_FALSE(has(op.ask("/links - west"), "west"));
    EXPECT_EQ(west.disconnects, 1U);
    EXPECT_TRUE(has(op.ask("/xlist"), "\rwest                    0    0    0\r"));

    const std::string file = test::read_file("CVSHOST.CFG");
    ASSERT_EQ(file.size(), 1184U);
    EXPECT_EQ(file.substr(0, 18), std::string("east\0\0\0\0\0\xFE\x8A\x82\xA6\xA8\x40\x40\x60\0", 18));
    EXPECT_EQ(file.substr(74, 6), std::string("north\0", 6));
    EXPECT_EQ(file.substr(148, 74), std::string(16, '\0') + '\x60' + std::string(57, '\0'));

    for (int number = 0; number < 14; ++number)
        op.ask("/links n" + std::to_string(number));
    EXPECT_TRUE(has(op.ask("/links full"), "Link table full !\r"));
}

TEST_F(ConversHost, ALinkThatCannotBeSavedIsSaidToBeSo)
{
    std::filesystem::create_directory("CVSHOST.CFG");
    Chatter& op = enter("OP", 1, true);
    EXPECT_TRUE(op.ask("/links north").starts_with("Link table not saved !\r"));
}

} // namespace
} // namespace kelo
