#include "ax25/heard_list.h"

#include "ax25/port_record.h"
#include "ax25/tnc_config.h"
#include "tests/support/fake_user.h"
#include "tests/support/radio.h"

#include <gtest/gtest.h>

namespace kelo::test {
namespace {

// The list has four places.
class HeardList : public testing::Test {
protected:
    Radio radio;
    FakeUser user{"N0OP", true};

    void hear(std::string_view path, int port = 0)
    {
        radio.deliver(make_frame("UI^", path), port);
        radio.pass(1000);
    }

    static std::string entries()
    {
        std::string text;
        for (const mh_entry& entry : mh_copy())
            text += formatted("%d:%a=%d ", entry.port, entry.call, entry.bytes);
        return text;
    }
};

TEST_F(HeardList, NotesTheStationThatWasHeardDirectly)
{
    hear("FAR>CQ,NEAR*,NEXT");
    hear("AB-1>CQ");
    hear("AB-1>CQ", 1);
    hear("#ALIAS>CQ");
    EXPECT_EQ(entries(), "1:AB-1=32 0:NEAR=30 ");
    EXPECT_EQ(mh_port(ax25_aton("AB-7")), 1);
    EXPECT_EQ(mh_port(ax25_aton("FAR")), std::nullopt);
}

TEST_F(HeardList, AStaticEntryKeepsItsPortAndItsPlace)
{
    cmd_mheard("add 1:FIXED");
    for (const char* path : {"FIXED>CQ", "D>CQ", "C>CQ", "B>CQ", "A>CQ"})
        hear(path);
    EXPECT_EQ(entries(), "0:A=16 0:B=16 0:C=16 1:FIXED=0 ");
    hear("FIXED>CQ", 1);
    cmd_mheard("list");
    EXPECT_TRUE(user.output.ends_with("\r 1:FIXED     - 09.09.01 01:46:45          16 (static)\r")) << user.output;
}

TEST_F(HeardList, AStaticEntryNeedsAPortACallAndTheList)
{
    for (const char* command : {"add CALL", "add 1", "add 1 : -3", "add 24 CALL"})
        cmd_mheard(command);
    EXPECT_EQ(user.output, "Port missing.\rCall missing.\rCall missing.\rInvalid port: 24\r");

    hear("A>CQ");
    cmd_param_tnc("h 0");
    cmd_mheard("add 1 CALL");
    hear("B>CQ");
    cmd_param_tnc("h 1");
    hear("C>CQ");
    EXPECT_EQ(entries(), "0:C=16 ");
}

TEST_F(HeardList, UsersSeeTheLatestFirstAndNoHiddenPort)
{
    hear("AA>CQ");
    hear("AB>CQ", 1);
    hear("BB>CQ");
    user.sysop = false;
    const auto listing = [this](std::string_view argument) {
        cmd_mheard(argument);
        const std::string text = user.take_output();
        return text.substr(text.find('\r') + 1);
    };
    const std::string aa = " 0:AA          09.09.01 01:46:40          16\r";
    const std::string ab = " 1:AB          09.09.01 01:46:41          16\r";
    const std::string bb = " 0:BB          09.09.01 01:46:42          16\r";
    EXPECT_EQ(listing(""), bb + ab + aa);
    EXPECT_EQ(listing("1"), ab);
    EXPECT_EQ(listing("a"), ab + aa);
    l2_port(1)->name = "!link";
    EXPECT_EQ(listing("100"), bb + aa);
}

} // namespace
} // namespace kelo::test
