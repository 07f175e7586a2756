#include "os/directory.h"
#include "tests/support/processes.h"
#include "tests/unit/mailbox/box_fixture.h"

#include <cstdlib>
#include <unistd.h>
#include <utime.h>

namespace kelo {
namespace {

struct Mail : BoxFixture {
    BoxUser ann{"N0ANN"};
    BoxUser bob{"N0BOB-3"};

    static void backdate_newest()
    {
        const utimbuf times{test::start_time, test::start_time};
        utime(message_file_name(mbx_counter()).c_str(), &times);
    }

    // The positions in a listing, run together.
    static std::string positions(const std::string& listing)
    {
        std::string digits;
        for (std::size_t i = 0; (i = listing.find(" N0ANN  ", i + 1)) != std::string::npos;)
            digits += listing[i - 1];
        return digits;
    }
};

TEST_F(Mail, IsSentListedReadAnsweredAndErased)
{
    setenv("TZ", "CET-1", 1);
    tzset();
    EXPECT_EQ(ann.type({"send n0bob\r", " \r", "Field", " day\r", "Come!\r***END\r"}),
              "\rPse enter title of mail\rPse enter title of mail\r"
              "PSE type mail for N0BOB. End with ^Z or ***END\r\rMail for N0BOB stored\r");
    backdate_newest();
    EXPECT_TRUE(contains(bob.take_output(), "Message from N0ANN:\r\rYou have mail..."));

    const std::string title = "Field day" + std::string(31, ' ');
    EXPECT_EQ(bob.ask("reply"), "please read a mail first\r");
    EXPECT_EQ(bob.ask("l"), "\rList of N0BOB:\r Nr  Call   Date     Time   Bytes  Title\r\r"
                            "   1 N0ANN  09.09.01 02:46      6  " +
                                title + "\r\r");
    EXPECT_EQ(bob.ask("re 1"),
              "\rN0BOB @N0NODE de:N0ANN 09.09.01 01:46 UTC       6 Bytes\r" + title + "\r\rCome!\r\r\r");
    EXPECT_TRUE(bob.type({"rep\r", "Yes\x1A"}).ends_with("Mail for N0ANN stored\r"));
    EXPECT_EQ(message_open(mbx_counter())->header.title, "RE:Field day                 ");

    EXPECT_EQ(bob.ask("e n0bob;l;reply"), "1 removed\r\rno mails for N0BOB.\rplease read a mail first\r");
    EXPECT_EQ(test::read_file("N0BOB.URB"), "");
}

TEST_F(Mail, EndsAtItsMarkerWhereverTheFramesEnd)
{
    const std::string long_text(254, 'x');
    const auto stored = [&](std::initializer_list<std::string_view> frames) {
        ann.command("send info t");
        EXPECT_EQ(ann.type(frames), "\rMail for INFO stored\r");
        return newest_text();
    };
    EXPECT_EQ(stored({"hello ***END and more\r"}), "hello ");
    EXPECT_EQ(stored({"a\r**", "*e", "nd"}), "a\r");
    EXPECT_EQ(stored({"***End\r", "a***ENDb\x1A"}), "***End\ra***ENDb");
    EXPECT_EQ(stored({long_text, "xx***E", "ND"}), long_text + "xx");
    EXPECT_EQ(stored({long_text, "yyy#BIN#", "1\r\x1A"}), long_text + "yyy#BIN#1\r");
}

TEST_F(Mail, TakesABinaryUploadUntouchedByNotices)
{
    ann.command("send info t");
    for (const char* header : {"#BIN#0\r", "#BIN#-5\r", "#BIN#2147483136\r", "#BIN#99999999999\r"})
        EXPECT_EQ(ann.type({header}), "#ABORT#\rNo more memory for new mails\r");
    ann.type({"\x1A"});

    ann.command("send info t");
    EXPECT_EQ(ann.type({"#BI", "N#", "3#|1\r", "a"}), "#OK#\r");
    EXPECT_EQ(bob.ask("msg n0ann hi"), "Message has been sent to 'n0ann'.\r");
    EXPECT_EQ(ann.take_output(), "");
    const std::string answer = ann.type({"bc\x1A"});
    EXPECT_TRUE(answer.starts_with("#OK#7908\r\rMail for INFO stored\r") && contains(answer, "N0BOB:\r\rhi")) << answer;
    EXPECT_EQ(newest_text(), "#BIN#3#|1\rabc\x1A");
}

TEST_F(Mail, ThatIsNotStoredIsReportedAndLeavesNothing)
{
    EXPECT_TRUE(ann.type({"s a* t\r", "x\x1A"}).ends_with("A*.BRB No Filename\rA*.BRB Mail can't be stored\r"));
    EXPECT_TRUE(contains(test::logged(), "A*.BRB Mail can't be stored\n"));
    dir_make("DIR.BRB");
    ann.command("s dir t\r\x1A");
    ASSERT_TRUE(test::run_until([&] { return !ann.frames.empty(); }));
    EXPECT_TRUE(contains(ann.take_output(), "DIR.BRB not opened\rDIR.BRB Mail can't be stored\r"));

    std::string answer;
    {
        const test::FileSizeLimit limit(100);
        answer = ann.type({"s info t\r#BIN#200\r", std::string(200, 'q')});
    }
    EXPECT_TRUE(answer.ends_with("#OK#\r#ABORT#\rINFO.BRB Mail can't be stored\r")) << answer;

    // A mail refused before its text is read to its end all the same, and nothing in it runs.
    ASSERT_EQ(symlink("nowhere/x", formatted("%08.8lX.NEW", mbx_counter() - 1).c_str()), 0);
    EXPECT_EQ(ann.type({"s info t\r", "dir\rerase info 1\r", "***END\r"}), "\rINFO.BRB Mail can't be stored\r");
    file_remove(formatted("%08.8lX.NEW", mbx_counter()));

    ann.type({"s info t\r", "half a mail"});
    ann.indicate(Indication::disconnected);
    EXPECT_FALSE(file_exists("*.BOX") || file_exists("INFO.*"));
}

TEST_F(Mail, NoNameLeadsOutOfTheWorkingDirectory)
{
    ann.mail("x outside");
    test::write_file("X.HLP", "outside");
    test::write_file("X.USR", "123456789012outside");
    const std::string mail = message_file_name(mbx_counter());
    const std::string index = test::read_file("X.BRB");
    dir_make("node");
    file_rename(mail, "node/" + mail);
    ASSERT_EQ(chdir("node"), 0);
    const std::size_t files = findall("../*").size();

    ann.session().sysop = true;
    for (const char* command : {"list", "read", "erase", "user", "help", "xab", "xdb"})
        EXPECT_FALSE(contains(ann.ask(formatted("%s ../X", command)), "outside")) << command;
    EXPECT_TRUE(contains(ann.type({"send ../X t\r\x1A"}), "../X.BRB No Filename"));
    EXPECT_EQ(ann.ask("xab ../Y"), "'../Y.BRB' illegal board name\r");
    EXPECT_EQ(test::read_file("../X.BRB"), index);
    EXPECT_EQ(findall("../*").size(), files);
    EXPECT_TRUE(file_status(mail));
}

TEST_F(Mail, IsAddressedByRanges)
{
    for (int i = 0; i < 4; ++i)
        ann.mail("info t");
    const std::pair<const char*, const char*> cases[] = {
        {"info", "1234"}, {"2", "2"}, {"3-5", "34"}, {"2-", "234"}, {"-2", "12"}, {"Info 3-0", "34"}, {"0-1", "1"},
    };
    for (const auto& [range, listed] : cases)
        EXPECT_EQ(positions(bob.ask(formatted("l %s", range))), listed) << range;
    EXPECT_TRUE(bob.ask("l 7-9").ends_with("no mails from 7 to 9 found\r"));
    for (const char* malformed : {"-", "1-2-3", "1 3", "1-x", "*"})
        EXPECT_EQ(ann.ask(formatted("erase %s", malformed)), "?\r") << malformed;
    EXPECT_EQ(ann.ask("erase 0"), "");
}

TEST_F(Mail, IsErasedOnlyByItsSenderItsOwnerOrTheSysop)
{
    ann.mail("info first");
    bob.mail("info second");
    ann.mail("info third");
    EXPECT_EQ(bob.ask("erase"), "1 not erased: no privileges\r2 removed\r3 not erased: no privileges\r");
    EXPECT_TRUE(contains(bob.ask("read 2"), "third"));
    EXPECT_EQ(bob.ask("xdb info"), "No box-Command: xdb\r");

    bob.session().sysop = true;
    EXPECT_EQ(bob.ask("xab info;xdb info;xab info;xdb no"),
              "INFO.BRB already exists\r1 removed\r2 removed\rINFO.BRB deleted\rINFO.BRB allocated.\r"
              "'NO' not found\rno Board 'NO' found\r");
}

TEST_F(Mail, ThatArrivesWhileAnEraserIsStalledSurvives)
{
    for (int i = 0; i < 30; ++i)
        bob.mail("info old");
    bob.stalled = true;
    bob.send("dir;erase\r");
    ann.mail("info new");
    bob.stalled = false;
    proc_trigger(bob.owner);
    test::settle();
    EXPECT_EQ(index_read("INFO.BRB"), msg_index{mbx_counter()});
}

TEST_F(Mail, OnPublicBoardsIsFoundByCheckAndDir)
{
    const std::string head = "\r    # Call     File     Nr.  Date    @MBX   Bytes #LT Title\r\r";
    EXPECT_EQ(bob.ask("check"), head + "\rNo mails since last CHECK\r");
    ann.mail("info Old news");
    backdate_newest();
    bob.mail("n0ann private");
    ann.take_output();
    ann.mail("sale Antenna");
    backdate_newest();

    const std::string antenna = "....1 N0ANN  > SALE       1 09.09.01 N0NODE     5 999 Antenna                  \r";
    const std::string news = "....3 N0ANN  > INFO       1 09.09.01 N0NODE     5 999 Old news                 \r";
    EXPECT_EQ(bob.ask("check"), head + antenna + news);
    EXPECT_EQ(bob.ask("check"), head + antenna);
    EXPECT_EQ(bob.ask("check NEWS;check inf"), head + news + head + news);
    EXPECT_EQ(bob.ask("check *"), head + antenna + news);

    EXPECT_EQ(bob.ask("dir;dir u"), "\rPublic boards:\r\rINFO.......1   SALE.......1   \r\r"
                                    "\rUser boards:\r\rN0ANN......1   \r\r");
    EXPECT_EQ(bob.ask("xstat"), "\rObject                 #      Byte\r\r"
                                "USERs                  2        88\rMAILs                  3       255\r"
                                "Public BOARDs          2        72\rUser BOARDs            1        36\r"
                                "\rTotal:\r       451 Bytes used\r        -1 KB free\r\r");
}

TEST_F(Mail, CommandsAreAbbreviatedChainedAndExplained)
{
    test::write_file("SENDING.HLP", "how to, %C\n");
    EXPECT_EQ(ann.ask("x;#quit;;//h send;n Ann B;n"),
              "No box-Command: x\rhow to, N0ANN\r\rOK, Ann B Your name is now saved\r\r\rYour name is 'Ann B'.\r\r");
    EXPECT_TRUE(contains(ann.ask("help"), "\rver      : shows the running software version\r\r"));
    EXPECT_EQ(ann.ask("info"), "\rVELOXA/10 1.88 and ORVABOX/10 1.35\r"
                               "running on LINUX/MIPSel with 8 MHz and 8192 KByte RAM\r\rUptime 0/00:00\r\r\r\r");
    EXPECT_EQ(ann.ask("m n0zzz hi"), "'n0zzz' is not here or busy\r");
}

} // namespace
} // namespace kelo
