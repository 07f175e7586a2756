#include "install/file_system.h"
#include "install/formats.h"
#include "install/os_version.h"

#include <gmock/gmock.h>

namespace vemsetup {
namespace {

TEST(OsVersion, OnlyOldNtAndUnknownPlatformsAreRefused)
{
    const struct {
        DWORD platform, major, minor;
        const char* name;
        bool accepted;
    } cases[] = {
        {1, 4, 9, "Windows 95", true},     {1, 4, 10, "Windows 98", true},     {1, 4, 90, "Windows Me", true},
        {1, 5, 0, "Windows 9x", true},     {2, 3, 51, "Windows NT3.x", false}, {2, 4, 0, "Windows NT4.x", false},
        {2, 5, 0, "Windows 2000", true},   {2, 5, 2, "Windows XP", true},      {2, 10, 0, "Windows NTx", true},
        {0, 4, 0, "Unknown Win32", false},
    };
    for (const auto& row : cases) {
        const OsType type = GetOsType({0, row.major, row.minor, 0, row.platform});
        EXPECT_STREQ(os_name(type), row.name);
        EXPECT_EQ(is_accepted(type, {0xFFFF, 0x0300}), row.accepted) << row.name;
    }
    EXPECT_EQ(os_numbers({0, 4, 10, 0x040A08AE, 1}), "4.10.2222");
}

TEST(Formats, SizesAndDates)
{
    const std::pair<std::uint64_t, const char*> sizes[] = {
        {1023, "1023 bytes"}, {1024, "1.00 KB"},    {1100, "1.07 KB"},       {102399, "99.99 KB"},
        {1048575, "1023 KB"}, {1572864, "1.50 MB"}, {1ull << 30, "1.00 GB"}, {5000ull << 30, "5000 GB"},
    };
    for (const auto& [size, text] : sizes)
        EXPECT_EQ(FormatSize(size), text);
    EXPECT_EQ(FormatSize(std::nullopt), "-");
    EXPECT_EQ(FormatDateStamp(116444736000000000 + 86461 * 10000000ull), "02 Jan 1970 00:01:01");
}

TEST(FileSystem, RootsAndTheirFreeSpace)
{
    EXPECT_EQ(root_of("C:\\a\\b\\"), "C:\\");
    EXPECT_EQ(root_of("\\\\server\\share\\a\\"), "\\\\server\\share\\");
    EXPECT_TRUE(free_space("C:\\"));
    EXPECT_FALSE(free_space("Q:\\"));
    EXPECT_FALSE(free_space(""));
}

} // namespace
} // namespace vemsetup
