#include "runtime/file_search.h"

#include "os/directory.h"
#include "tests/support/files.h"

#include <gmock/gmock.h>

#include <utime.h>

namespace kelo {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::FieldsAre;

TEST(FileSearch, DescribesMatchesInTheOrderOfTheirNames)
{
    dir_make("pub");
    dir_make("pub/c.box");
    write_file("pub/b-very-long-name.BOX", "12345");
    write_file("pub/a.txt", "");
    const utimbuf times{.actime = 1, .modtime = 86'400};
    utime("pub/b-very-long-name.BOX", &times);

    EXPECT_THAT(findall("pub/*.Box"),
                ElementsAre(FieldsAre(false, 86'400, 5, "b-very-long-n", "pub/b-very-long-name.BOX"),
                            FieldsAre(true, testing::_, testing::_, "c.box", "pub/c.box")));
    EXPECT_EQ(findfirst("pub/A.TXT")->path, "pub/a.txt");
    EXPECT_FALSE(file_exists("*.box"));
    EXPECT_FALSE(findfirst("missing/*"));
}

TEST(FileSearch, AnActionMaySearchItselfAndStopsTheWalkByFailing)
{
    for (const char* name : {"1.x", "2.x", "3.x"})
        write_file(name, "");
    std::vector<std::string> seen;
    const int result = for_each_file("*.x", [&](const std::string& path) {
        seen.push_back(findfirst(path)->name);
        return path == "2.x" ? 7 : 0;
    });
    EXPECT_EQ(result, 7);
    EXPECT_THAT(seen, ElementsAre("1.x", "2.x"));
}

} // namespace
} // namespace kelo
