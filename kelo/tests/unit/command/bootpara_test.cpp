#include "command/bootpara.h"

#include "command/system_info.h"
#include "os/directory.h"
#include "runtime/state_file.h"
#include "tests/support/fake_user.h"
#include "tests/support/files.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

using namespace test;
using namespace std::string_literals;
using testing::EndsWith;
using testing::HasSubstr;
using testing::MatchesRegex;

const std::string small_file = "\x12\0\xC8\0\x10\0\xC8\0\x1E\0\x14\0\x14\0\x04\0\x32\0"s;

TEST(BootParameters, TheLargestSetThatFitsIsChosen)
{
    EXPECT_EQ(bootpara_fit(bootpara_defaults(1'395'577)), 1'395'576U);
    EXPECT_EQ(bootpara_fit(bootpara_defaults(1'395'576)), 363'072U);
    EXPECT_EQ(bootpara_fit(bootpara_defaults(363'072)), 170'008U);
}

TEST(BootParameters, AMalformedFileGivesTheBuiltInSetAndIsLeftAlone)
{
    const bootpara built_in = bootpara_load();
    write_file("BOOTPARA.CFG", small_file);
    EXPECT_EQ(bootpara_load(), bootpara_defaults(0));

    const auto with = [](std::size_t offset, const std::string& bytes) {
        return std::string(small_file).replace(offset, bytes.size(), bytes);
    };
    for (const std::string& content :
         {""s, small_file.substr(0, 17), with(0, "\x14"), with(8, "\0"s), with(10, "\xA1\x0F"), with(14, "\xFB")}) {
        write_file("BOOTPARA.CFG", content);
        EXPECT_EQ(bootpara_load(), built_in);
        EXPECT_EQ(read_file("BOOTPARA.CFG"), content);
    }
}

TEST(BootParameters, AChangeIsStoredAndShownButWaitsForTheNextStart)
{
    FakeUser user;
    write_file("BOOTPARA.CFG", small_file);
    bootpara_load();
    bootpara_cmd("users 5");
    EXPECT_EQ(user.take_output(), "Parameter out of range\r");
    EXPECT_EQ(read_file("BOOTPARA.CFG"), small_file);

    bootpara_cmd("users 300");
    EXPECT_EQ(read_file("BOOTPARA.CFG"), std::string(small_file).replace(8, 2, "\x2C\x01"));
    bootpara_cmd("");
    EXPECT_THAT(user.output, HasSubstr(" 8 users            300 [10   ,      4000] max. number of users\r"));
    EXPECT_THAT(user.take_output(), EndsWith("requires abt. 527 KBytes\r\r"));

    print_version_page(24);
    EXPECT_THAT(user.take_output(),
                MatchesRegex("KELO 1.39 for LINUX/MIPSel\r\r  30 Users\r  20 L4 SAPs for NetROM\r 200 L3 NetROM Nodes\r"
                             "  16 L3 Flexnet Destinations\r  20 L2 SAPs for User AX.25\r  24 L1 Ports for AX.25\r\r"
                             "VX-Version 1.88 LINUX/MIPSelBOX 1.35\rCompiled: ... .. .... ..:..:..\r\r"
                             "OS: LINUX/MIPSel ... .. ....\r\r"));
    EXPECT_EQ(bootpara_load().users, 300);
}

TEST(BootParameters, AChangeThatCannotBeStoredIsReported)
{
    FakeUser user;
    dir_make("BOOTPARA.CFG");
    bootpara_cmd("users 300");
    state_unsaved_tell();
    EXPECT_EQ(user.take_output(), "BOOTPARA.CFG not saved: Is a directory\r");
}

} // namespace
} // namespace kelo
