#include "mailbox/bin_transfer.h"
#include "mailbox/box_config.h"
#include "mailbox/file_commands.h"
#include "mailbox/sysop.h"
#include "main/startup.h"
#include "os/directory.h"
#include "runtime/text.h"
#include "tests/unit/mailbox/box_fixture.h"

#include <set>

namespace kelo {
namespace {

struct Login : BoxFixture {
    BoxUser user{"N0USR"};

    // Asks for the challenge and returns the five characters.
    std::string challenge()
    {
        const std::string question = user.ask("xsys");
        EXPECT_TRUE(question.starts_with("N0NODE>  "));
        std::string characters;
        for (const std::string_view position : argwords(trim(std::string_view(question).substr(8)), 10))
            characters += box_config.password.at(leading_number(position) - 1);
        EXPECT_EQ(std::set(characters.begin(), characters.end()).size(), 5U);
        return characters;
    }

    bool is_sysop_after(std::string_view line)
    {
        user.command(line);
        return user.session().sysop;
    }
};

TEST_F(Login, FailsUnaskedWithoutAUsablePassword)
{
    for (const char* password : {"", "12345"}) {
        box_config.password = password;
        EXPECT_EQ(user.ask("xsys"), "");
        EXPECT_FALSE(user.session().sysop);
    }
    EXPECT_TRUE(contains(test::logged(), "Sysop rejected"));
}

TEST_F(Login, WantsTheFiveCharactersInTheirOrder)
{
    box_config.password = "abcDEF";
    EXPECT_FALSE(is_sysop_after(challenge().substr(0, 4)));
    EXPECT_FALSE(is_sysop_after(challenge().insert(2, "x")));
    EXPECT_FALSE(is_sysop_after(strupr(challenge())));

    const std::string answer = "pad" + challenge().insert(4, " ").insert(1, " \t") + "pad";
    mbxcmd_msg("n0usr a notice is no answer");
    user.send("");
    EXPECT_TRUE(is_sysop_after(answer));
    EXPECT_TRUE(contains(test::logged(), "Sysop accepted"));

    challenge();
    EXPECT_TRUE(is_sysop_after("wrong"));
}

TEST_F(Login, FollowsTheSecurityLevel)
{
    mbxcmd_xslv("0");
    user.session().sysop_barred = true;
    EXPECT_FALSE(is_sysop_after("xsys"));
    user.session().sysop_barred = false;
    EXPECT_TRUE(is_sysop_after("xsys"));
    EXPECT_FALSE(is_sysop_after("xslv 2;xsys"));
    box_config.security = SecurityLevel{7};
    EXPECT_FALSE(is_sysop_after("xsys"));
}

struct Sysop : BoxFixture {
    BoxUser sysop{"N0OP", true};
};

TEST_F(Sysop, AloneChangesTheSettingsAndTheyLast)
{
    BoxUser user("N0USR");
    EXPECT_EQ(user.ask("xtp 20;xslv 0;xpw abcdef"), "236\r1\rNo box-Command: xpw\r");
    EXPECT_EQ(sysop.ask("xtp 9;xslv 3;xpw short;xpw longer one;xpw;xconn - n0usr-1 n0b;xtp 10"),
              "Range: 10 .. 256\rRange: 0 .. 2\rRange: 6 .. 80\rSecurity: 1\rPasswd  : 6 Characters\r"
              "- N0B N0USR\rnew Value: 10\r");

    box_config = {};
    box_connect_list = {};
    mbx_init();
    EXPECT_EQ(box_config.password, "longer");
    EXPECT_FALSE(mailbox_hooks.may_connect(user.call));
    user.send("help\r");
    EXPECT_EQ(user.frames.front().size(), 10U);
}

// The settings belong to the node that was given them: one that finds no files after a reset has the defaults.
TEST(SysopAfterReset, FindsTheDefaultSettingsWithoutTheirFiles)
{
    const ax25_addr user = ax25_aton("N0USR");
    for (int boot = 1; boot <= 2; ++boot) {
        start_mailbox();
        BoxUser sysop{"N0OP", true};
        EXPECT_EQ(sysop.ask("xtp"), "236\r") << "boot " << boot;
        EXPECT_TRUE(mailbox_hooks.may_connect(user)) << "boot " << boot << ": everybody may connect out";
        sysop.ask("xtp 100;xconn - n0usr");
        EXPECT_FALSE(mailbox_hooks.may_connect(user));
        file_remove(box_config_file);
        file_remove(box_connect_list_file);
        node_reset();
    }
}

TEST_F(Sysop, ReplacesAFileOnlyByAWholeUpload)
{
    dir_make("sub");
    test::write_file("sub/f", "old");
    const auto upload = [&](std::initializer_list<std::string_view> frames) {
        EXPECT_EQ(sysop.ask("xload sub/f"), "Please send binary file 'sub/f'\r");
        return sysop.type(frames);
    };
    EXPECT_EQ(upload({"#BIN#3#|1\r", "abc"}), "#OK#\r#ERROR#7908 <> 1\r");
    EXPECT_EQ(upload({"#BIN#0\r"}), "");
    EXPECT_EQ(upload({"#BIN#-1\r"}), "#ABORT#\rOut of disk space\r");

    // A folder that takes the name while the file arrives.
    EXPECT_EQ(sysop.type({"xload g\r", "#BIN#3\r"}), "\rPlease send binary file 'g'\r#OK#\r");
    dir_make("g");
    EXPECT_EQ(sysop.type({"abc"}), "#ABORT#\rOut of disk space\r");
    EXPECT_TRUE(contains(test::logged(), "Error writing 'g'\n"));

    std::string answer;
    {
        const test::FileSizeLimit limit(2);
        answer = upload({"#BIN#3\rabc"});
    }
    EXPECT_EQ(answer, "#OK#\r#ABORT#\rOut of disk space\r");
    EXPECT_EQ(test::read_file("sub/f"), "old");

    EXPECT_EQ(upload({"\r#BIN#", "3#|73444#$0#x\r", "a", "bcd"}), "#OK#\r#OK#7908\r");
    upload({"#BIN#3\r", "x"});
    sysop.indicate(Indication::link_failure);
    EXPECT_EQ(test::read_file("sub/f"), "abc");
    EXPECT_EQ(findall("sub/*").size(), 3U);
}

TEST_F(Sysop, FetchesEachFileThatIsAskedFor)
{
    dir_make("d");
    test::write_file("d/a_name_of_many_characters", "abc");
    test::write_file("d/b", "\n");
    const std::string offer = sysop.ask("xrbin d/*");
    EXPECT_TRUE(offer.starts_with("\r#BIN#3#|7908#$") && offer.ends_with("#d/a_name_of_many_characters\r")) << offer;
    EXPECT_TRUE(sysop.type({"#o", "k#\r"}).starts_with("abc\rCRC 7908\r\r#BIN#1#|10#$"));
    EXPECT_EQ(sysop.type({"no\r"}), "\rTransfer aborted.\r");
}

TEST_F(Sysop, EditsListsRenamesAndRemovesFiles)
{
    EXPECT_EQ(sysop.type({"xedit a.txt\r", "one\rtwo***En", "d\r"}),
              "\rPSE type contents for A.TXT. End with ^Z or ***END\r\rFile A.TXT stored\r");
    mbxcmd_xedit("a.txt");
    bin_receive("A.TXT");
    EXPECT_EQ(test::read_file("A.TXT"), "one\ntwo");

    EXPECT_EQ(sysop.ask("xdir ./*.txt"), formatted("\rDirectory (%s/*.txt)\r\r- A.TXT                   7 %lt\r",
                                                   cwd_get(), file_status("A.TXT")->modified));
    EXPECT_EQ(sysop.ask("xren A.TXT b;xren A.TXT b;xread b;xeras b;xeras b;xread b;xrun b;xedit ."),
              "Rename from 'A.TXT' to 'b' failed.\rone\rtwo\rFile b erased\r\r\rFile b not erased\r\r"
              "File b: open error\rFile b does not exist\rerror opening file '.'\r");
}

} // namespace
} // namespace kelo
