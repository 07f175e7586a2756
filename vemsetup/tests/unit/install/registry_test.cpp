#include "install/registry_writer.h"

#include "install/registration.h"
#include "tests/unit/install/sandbox.h"

namespace vemsetup {
namespace {

using Registry = Sandbox;

TEST_F(Registry, LogsWhatItCreatesAndWhatItReplaces)
{
    for (int run = 0; run < 2; ++run) {
        EXPECT_TRUE(RegCreateKeyPath("hklm\\A\\B", "default"));
        EXPECT_TRUE(RegWriteValuePath("HKLM\\a\\b\\name", "text"));
    }
    EXPECT_TRUE(RegWriteValuePath("HKLM\\Quiet\\name", "text", {.no_log = true}));
    EXPECT_FALSE(RegCreateKeyPath("HKXX\\A"));
    EXPECT_FALSE(RegWriteValuePath("HKLM", "text"));

    EXPECT_EQ(take_log(), "CK='hklm\\A','c'\nCK='hklm\\A\\B','c'\nWU='hklm\\A\\B','c'\nWV='HKLM\\a\\b\\name','c'\n"
                          "CK='hklm\\A\\B','e'\nWU='hklm\\A\\B','o'\nWV='HKLM\\a\\b\\name','o'\n");
    EXPECT_EQ(scratch_key("Machine\\A\\B").data("name"), std::string("text\0", 5));
}

TEST_F(Registry, RegistrationStopsAtAnAbortAndFailsWithoutTheUninstaller)
{
    installation.maker = "Maker";
    installation.product = "Product";
    installation.main_program = "a.exe";
    installation.abort_request = true;
    EXPECT_EQ(WriteRegistry(0, 4), result::aborted);
    EXPECT_THAT(take_log(), testing::EndsWith("CK='HKLM\\Software\\Maker\\Product','c'\n"));

    installation.abort_request = false;
    EXPECT_EQ(WriteRegistry(0, 4), result::error);
}

} // namespace
} // namespace vemsetup
