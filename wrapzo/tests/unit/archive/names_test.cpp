#include "tests/support/archive/memory_disk.h"

#include <gtest/gtest.h>

namespace wrapzo::test {
namespace {

using Names = std::vector<std::string>;

TEST(NamePatterns, PickWholeNamesOrTheirFileNamesInOrder)
{
    disk = {};
    const Names names = {"data\\", "data\\a.txt", "data\\sub\\A.TXT", "a.txt", "data\\b.bin", "list.txt.bak"};
    const struct {
        const char* pattern;
        std::optional<Names> picked;
        bool is_exact;
    } cases[] = {
        {"*.*", names, false},
        {"*.TXT", Names{"data\\a.txt", "data\\sub\\A.TXT", "a.txt"}, false},
        {"*a.txt", Names{"data\\a.txt", "data\\sub\\A.TXT"}, false},
        {"*\\", Names{"data\\"}, false},
        {"data\\S*", Names{"data\\sub\\A.TXT"}, false},
        {"a.*", Names{"data\\a.txt", "data\\sub\\A.TXT", "a.txt"}, false},
        {"a.txt", Names{"data\\a.txt"}, true},
        {"data\\b.bin", Names{"data\\b.bin"}, true},
        {"?.txt", Names{}, true},
        {"*.t*", Names{}, false},
        {"*", std::nullopt, false},
        {"", std::nullopt, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.pattern);
        const std::optional<PatternMatch<std::string>> match = match_pattern(row.pattern, names, std::identity());
        ASSERT_EQ(match.has_value(), row.picked.has_value());
        if (!match)
            continue;
        Names picked;
        for (const std::string* name : match->items)
            picked.push_back(*name);
        EXPECT_EQ(picked, *row.picked);
        EXPECT_EQ(match->is_exact, row.is_exact);
    }
}

} // namespace
} // namespace wrapzo::test
