#include "tests/unit/convers/convers_fixture.h"

#include "tests/support/monitor_listener.h"

#include <filesystem>

namespace kelo {
namespace {

using ConversUser = ConversFixture;

const std::string welcome = "\rconversd @ n0node Volleo-Release 3.12 KELO - Type /HELP for help.\r";

TEST_F(ConversUser, EntersTalksAndReturnsToTheNode)
{
    Chatter& ann = connect("ANN-3");
    Chatter& bob = connect("BOB");
    play(ann, bob, {{"convers 5", welcome + "*** You created a new channel 5.\r"}});
    play(bob, ann,
         {
             {"conv 5", welcome + "~You are now talking to channel 5. There are 2 users.\r",
              "~bob@n0node joined channel 5\r"},
             {"hello  there\n", "", "<bob>: hello there\r"},
             {std::string("ax\b\0b", 5), "", "<bob>: ab\r"},
             {"/me waves", "", "*** bob@n0node waves\r"},
             {"/M ANN psst", "", "<*bob*>: psst\r"},
             {"/msg bob self", ""},
             {"/msg eve hi", "~No such user: eve.\r"},
             {"/query ann", "~Starting private conversation with ann.\r"},
             {"between us", "", "<*bob*>: between us\r"},
             {"/all aloud", "", "<bob>: aloud\r"},
             {"/query", "~Ending private conversation with ann.\r"},
             {"/exclude ann surprise", ""},
             {"/exclude eve surprise", "", "<*bob*>: surprise\r"},
             {"/Nonsense x", "*** Unknown command '/nonsense'. Type /HELP for help.\r"},
             {"^OPER x -1 bob", ""},
             {"/wall fire", "*** You are not an operator !\r"},
             {"/xlist", "*** You are not an operator !\r"},
             {"/e good night", "Convers session terminated.\r=>", "~bob@n0node left channel 5 (\"good night\").\r"},
             {"convers 65541",
              welcome + "~Channel numbers must be in the range 0..32767.\r*** You created a new channel 0.\r"},
             {"/mode +s", "*** no modes on channel 0 !\r"},
         });
}

TEST_F(ConversUser, JoinsAndLeavesSeveralChannels)
{
    Chatter& ann = enter("ANN", 1);
    Chatter& bob = enter("BOB", 1);
    play(bob, ann,
         {
             {"/join -1", "~Channel numbers must be in the range 0..32767.\r"},
             {"/join 1", "~Channel 1 is already default.\r"},
             {"/join 2", "~You are now talking to channel 2. You're alone.\r"},
             {"/join 3", "~You are now talking to channel 3. You're alone.\r"},
             {"/join", "~You are talking to channel 3. There are 1 users.\r"
                       "*** Also attached: channel 2 (alone), channel 1 (2 users).\r"},
             {"/msg #1 still here", "", "<bob>: still here\r"},
             {"/msg #7 no", "~You have not joined channel 7.\r"},
         });
    play(ann, bob, {{"hi", "", "<1:ann>: hi\r"}});
    play(bob, ann,
         {
             {"/leave 7", "~You were not on channel 7.\r"},
             {"/leave", "~Default channel is now 2.\r"},
             {"/topic #3", "~Channel channel 3 non existent.\r"},
             {"/leave 2", "~Default channel is now 1.\r"},
             {"/leave 1 bye", "Convers session terminated.\r=>", "~bob@n0node left channel 1 (\"bye\").\r"},
         });
}

TEST_F(ConversUser, ModesKeepOthersQuietAndOutside)
{
    Chatter& ann = enter("ANN", 3);
    Chatter& bob = enter("BOB", 3);
    play(
        ann, bob,
        {
            {"/mode +mTs-s+p", "*** Flags: PTM\r"},
            {"/topic first", "~Channel topic set on channel 3.\r",
             "~ann@n0node on channel 3 set channel topic:\r               first\r"},
            {"/topic @", "~Channel topic on channel 3 removed.\r", "~ann@n0node on channel 3 removed channel topic.\r"},
        });
    const std::string moderated = "*** This is a moderated channel. Only channel operators may write.\r";
    play(bob, ann,
         {
             {"hello", moderated},
             {"/me shouts", moderated},
             {"/msg #3 hello", moderated},
             {"/topic mine", "~You are not an operator.\r"},
             {"/mode -m", "*** You are not an operator !\r*** Flags: PTM\r"},
         });
    play(ann, bob, {{"/mode 3 +o BOB", "*** Flags: PTM\r", "~ann made you a channel operator for channel 3\r"}});
    play(bob, ann, {{"hello", "", "<bob>: hello\r"}});

    Chatter& eve = connect("EVE");
    const std::string knock = "~eve@n0node try to join your privat channel.\r";
    play(eve, ann,
         {
             {"convers 3", welcome + "~You need an invitation to join channel 3.\r*** You created a new channel 0.\r",
              knock},
             {"/join 3", "~You need an invitation to join the private channel 3.\r", knock},
         });
    play(ann, eve,
         {
             {"/invite bob", "~User bob is already on this channel.\r"},
             {"/invite eve", "~conversd Invitation sent to eve @ n0node.\r",
              "\r\a\a~Message from ann...\rPlease join conversd channel 3.\r\a\a\r"},
         });
    EXPECT_TRUE(has(eve.ask("/join 3"), "There are 3 users."));
}

TEST_F(ConversUser, AnInvitationReachesOneNodeUserOutsideConvers)
{
    Chatter& ann = enter("ANN", 3);
    Chatter& bob = connect("BOB");
    play(ann, bob, {{"/invite all", ""}});
    EXPECT_EQ(ann.ask("/invite bob"), stamped("~conversd Invitation sent to bob @ n0node.\r"));
    EXPECT_TRUE(has(bob.read(), "Please join conversd channel 3."));
}

TEST_F(ConversUser, HiddenChannelsStayHiddenToTheirLastUser)
{
    Chatter& spy = enter("SPY", 1);
    Chatter& ann = enter("ANN", 7);
    Chatter& bob = enter("BOB", 8);
    ann.ask("/mode +s");
    bob.ask("/mode +is");
    play(spy, ann,
         {
             {"/verbose", "*** Verbose mode enabled\r"},
             {"/who", "Channel Flags  Topic\r        Users\r      1 spy(@)\r------- S      \r        ann(@)\r***\r"},
             {"/who n", "User    Host   Via    Chan.  Login Personal\r"
                        "spy   @ n0node            1   1:46\rann   @ n0node        -----   1:46\r***\r"},
         });
    bob.ask("/quit");
    ann.ask("/quit");
    EXPECT_EQ(spy.read(), stamped("~ann@n0node left secret channel (/quit).\r"));
}

TEST_F(ConversUser, AwayAndPersonalTextsAreAnnouncedAndListed)
{
    Chatter& ann = enter("ANN", 1, true);
    Chatter& bob = enter("BOB", 1);
    const std::string header = "User    Host   Via    Chan.  ";
    play(bob, ann,
         {
             {"/away", "~Actually you were marked as being here :-)\r"},
             {"/pers", "*** No personal text to save.\r"},
             {"/note Bob", "~Personal text and data set.\r", "~bob@n0node on channel 1 set personal text:\r    Bob\r"},
             {"/away tea", "~You are marked as being away.\r", "~bob@n0node has gone away:\r    tea\r"},
             {"hm", "*** You are away, aren't you ? :-)\r", "<bob>: hm\r"},
         });
    play(ann, bob,
         {
             {"/msg bob there?", "~bob is away: tea\r", "<*ann*>: there?\r"},
             {"/wall fire", "", "*** Urgent message from operator (ann):\r    fire\r"},
             {"/list", "Channel Flags  Topic\r        Users\r      1 bob(G) ann(!)\r***\r"},
             {"/who *", header + " Idle Personal\rbob     n0node            1     0s Bob (AWAY)\r"
                                 "ann   ! n0node            1     0s\r***\r"},
             {"/who a", header + "Login State\rbob     n0node            1   1:46 tea (since   1:46)\r"
                                 "ann   ! n0node            1   1:46 (here)\r***\r"},
             {"/who @ other", header + "Login Personal\r***\r"},
             {"/who n 2", header + "Login Personal\r***\r"},
         });
    const std::string details = ann.ask("/who u BOB eve");
    EXPECT_TRUE(has(details, "\r        Personal: Bob\r        Away: tea (since   1:46)\r***\r"));
    EXPECT_FALSE(has(details, "ann"));
    play(bob, ann,
         {
             {"/away", "~You are no longer marked as being away.\r", "~bob@n0node is back again.\r"},
             {"/note @", "~Personal text deleted.\r", "~bob@n0node on channel 1 removed personal text.\r"},
         });
}

TEST_F(ConversUser, FiltersAndIsNotified)
{
    Chatter& ann = enter("ANN", 1);
    Chatter& bob = enter("BOB", 1);
    play(ann, bob,
         {
             {"/filter b c conversd +BOB - b c", ""},
             {"/filter", "~You filter the messages of the following users:\r bob \r"},
             {"/notify eve bob", "*** bob is online.\r"},
         });
    play(bob, ann, {{"hello", ""}, {"/me waves", ""}, {"/msg ann hey", "~Your messages are ignored by ann\r"}});
    enter("EVE", 9);
    enter("EV", 9);
    EXPECT_EQ(ann.read(), stamped("~eve@n0node joined channel 9\r"));
}

TEST_F(ConversUser, ChoosesHowHisScreenLooks)
{
    Chatter& ann = enter("ANN", 1);
    Chatter& bob = enter("BOB", 1);
    play(ann, bob,
         {
             {"/width 31", "*** Range 32 to 255\r"},
             {"/width 32", "*** Screen width set to 32\r"},
             {"/charset pc dumb", "*** Charset in/out set to ibmpc/dumb.\r"},
             {"\x81"
              "ber",
              "", "<ann>: \374ber\r"},
             {"/prompt ?>\\=", "*** Prompting mode enabled\r>"},
             {"/beep", "*** Beep mode enabled\r>"},
             {"/query bob", "~Starting private conversation with bob.\r?"},
         });
    EXPECT_TRUE(has(ann.ask("/charset tex morse"), "Unknown charset: 'morse'."));
    play(bob, ann,
         {{"Gr\374\337e from the top of the hill", "", "=\a<bob>: Gruesse from the top of\r      the hill\r?"}});

    bob.ask(std::string(1990, '\374') + " end");
    EXPECT_TRUE(ann.read().ends_with("ue\r      end\r?"));
}

TEST_F(ConversUser, HelpComesFromTheSectionsOfAFile)
{
    Chatter& ann = enter("ANN", 1);
    const std::string missing = "Help on this command not yet implemented...\rWrite it - or try another one :-)\r***\r";
    EXPECT_EQ(ann.ask("/help"), missing);
    test::write_file("conversd.xhf", "general\n@@MSGX\nwrong\n@@MSG\none\n\ntwo\n@@\nwrong\n");
    play(ann, ann,
         {
             {"/", "general\r***\r"},
             {"/help /WR", "one\r\rtwo\r***\r"},
             {"/? join", missing},
             {"/help wall", missing},
             {"/help cstat", "No such command...\r***\r"},
         });
}

std::string personal_record(std::string key, std::string text, std::string_view tail)
{
    key.resize(6, ' ');
    text.resize(118, '\0');
    return key + text + std::string(tail);
}

TEST_F(ConversUser, PersonalDataAreKeptInOneRecordEach)
{
    const std::string damaged = personal_record("BOB", std::string(118, 'b'), "\x01\x1F\x07\xFE");
    test::write_file("convers.prs", damaged + "ANN   short");

    Chatter& ann = enter("ANN", 1);
    ann.type("/pers first\r/width 200\r/charset tex binary\r/pers " + std::string(150, 'a') + "\r/quit\r");
    const std::string stored = personal_record("ANN", std::string(117, 'a'), "\x3B\xC8\x02\xFF");
    EXPECT_EQ(test::read_file("convers.prs"), damaged + stored);
    EXPECT_TRUE(has(ann.ask("convers"), "*** Personal text and data set.\r"));
    EXPECT_EQ(ann.ask("/width\r/charset"), "*** Current screen width is 200\r*** Charset in/out is tex/binary.\r");

    Chatter& bob = enter("BOB", 0);
    EXPECT_TRUE(has(ann.read(), "    (" + std::string(117, 'b') + ")\r"));
    EXPECT_EQ(bob.ask("/width\r/charset"),
              "*** Current screen width is 80\r*** Charset in/out is iso-8859-1/iso-8859-1.\r");
    EXPECT_EQ(test::read_file("convers.prs"),
              personal_record("BOB", std::string(118, 'b'), "\x3B\x1F\x07\xFE") + stored);
}

TEST_F(ConversUser, PersonalDataThatCannotBeSavedAreSaidToBeSoAndLogged)
{
    std::filesystem::create_directory("convers.prs");
    test::MonitorListener log;

    Chatter& ann = enter("ANN", 1);
    EXPECT_TRUE(has(ann.ask("/pers first"), "data set.\r*** ( 1:46) Personal text and data not saved.\r"));
    EXPECT_EQ(ann.ask("/pers"), "*** ( 1:46) Personal text and data not saved.\r");

    EXPECT_TRUE(has(log.take(), "Error writing 'convers.prs'"));
}

} // namespace
} // namespace kelo
