#include "os/file.h"

#include "os/directory.h"
#include "os/resources.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/files.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

namespace kelo {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

TEST(File, ReadsLinesEndedByCrOrLfAndDropsTheExcess)
{
    write_file("text", "one\r\ntoo long\n\xFFz");
    File file("text", FileMode::read);
    std::vector<std::string> lines;
    while (const auto line = file_gets(file, 3))
        lines.push_back(*line);
    EXPECT_THAT(lines, ElementsAre("one", "", "too", "\xFFz"));
}

TEST(File, NeitherADirectoryNorAPathWithANulOpens)
{
    write_file("secret", "x");
    EXPECT_FALSE(File(".", FileMode::read));
    EXPECT_FALSE(File(std::string_view("secret\0.INF", 11), FileMode::read));
    EXPECT_FALSE(file_remove(std::string_view("secret\0.BOX", 11)));
    EXPECT_EQ(file_read("secret", 10)->size(), 1U);
}

TEST(File, AReplacementKeepsAccessRightsAndLinksAndLeavesNothingBehind)
{
    write_file("state", "old");
    chmod("state", S_IRUSR | S_IWUSR);
    ASSERT_EQ(symlink("state", "link"), 0);
    EXPECT_TRUE(file_replace("link", "new"));
    FileReplacement("state").file().write("abandoned");

    struct stat status = {};
    stat("state", &status);
    EXPECT_EQ(status.st_mode & ACCESSPERMS, S_IRUSR | S_IWUSR);
    EXPECT_EQ(read_file("state"), "new");
    EXPECT_THAT(dir_names("."), UnorderedElementsAre(".", "..", "link", "state"));
}

TEST(File, AFullDiskIsReportedAndCostsNoGoodFile)
{
    write_file("state", "old");
    std::optional<test::FileSizeLimit> limit(4);
    const bool replaced = file_replace("state", "does not fit");
    File plain("plain", FileMode::write);
    plain.write("does not fit");
    const bool closed = plain.close();
    limit.reset();

    EXPECT_FALSE(replaced);
    EXPECT_FALSE(closed);
    EXPECT_EQ(read_file("state"), "old");
}

TEST(FreeMemory, ComesFromTheMemLineOrIsEightMegabytes)
{
    write_file("old", "        total:    used:    free:\nMem:  14499840 11000000  3499840  0\nSwap: 0 0 0\n");
    write_file("new", "MemTotal: 1000 kB\nMemFree: 500 kB\n");
    EXPECT_EQ(freemem("old"), 3'499'840U);
    EXPECT_EQ(freemem("new"), 8'388'608U);
    EXPECT_EQ(freemem("missing"), 8'388'608U);
}

} // namespace
} // namespace kelo
