#include "kernel/portable/path_text.h"

#include "tests/support/kernel/environments.h"

#include <gtest/gtest.h>

namespace wrapzo {
namespace {

const CodePage& page = double_byte_page;

TEST(PathText, NamesExtensionsAndRoots)
{
    struct Case {
        const char* path;
        const char* name;
        const char* extension;
        const char* after_root;
    };
    const Case cases[] = {
        {R"(C:\dir.x\a.tar.gz)", "a.tar.gz", ".gz", R"(dir.x\a.tar.gz)"},
        {"C:Read me. now", "Read me. now", "", "C:Read me. now"},
        {R"(\\server\share)", "share", "", R"(\\server\share)"},
        {R"(\\server\share\x.txt)", "x.txt", ".txt", "x.txt"},
        {"a/b", "a/b", "", "a/b"},
        {"\x95\\.c\x95", "\x95\\.c\x95", ".c\x95", "\x95\\.c\x95"},
    };
    for (const Case& each : cases) {
        EXPECT_STREQ(file_name_part(page, each.path), each.name);
        EXPECT_STREQ(extension_part(page, each.name), each.extension);
        EXPECT_STREQ(after_root(page, each.path), each.after_root);
    }
}

TEST(PathText, ATrailByteIsNoBackslash)
{
    EXPECT_TRUE(ends_with_backslash(page, "a\\"));
    EXPECT_FALSE(ends_with_backslash(page, "a\x95\\"));
    EXPECT_TRUE(ends_with_backslash(page, "\x95\x95\\"));
    EXPECT_FALSE(ends_with_backslash(page, ""));
}

TEST(PathText, SharedTailsAreWholeComponents)
{
    EXPECT_STREQ(shared_tail(page, R"(C:\Old\SUB\File.txt)", R"(D:\New\Sub\File.txt)"), R"(Sub\File.txt)");
    EXPECT_STREQ(shared_tail(page, R"(C:\Pub\File.txt)", R"(D:\Sub\File.txt)"), "File.txt");
    EXPECT_STREQ(shared_tail(page, R"(C:\Sub\File.txt)", R"(sub\file.txt)"), R"(sub\file.txt)");
    EXPECT_STREQ(shared_tail(page, R"(C:\a.txt)", R"(C:\b.txt)"), "");
    EXPECT_STREQ(after_prefix(page, R"(C:\Old\x)", R"(c:\OLD\)"), "x");
    EXPECT_EQ(after_prefix(page, "C:", R"(C:\Old)"), nullptr);
}

TEST(PathText, Wildcards)
{
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"*", "a.b.c", true},      {"*.txt", "a.txt", true},  {"*.txt", "a.b.txt", false}, {"*.*", "name", false},
        {"a*", "abc", true},       {"a*", "abc.d", false},    {"abc", "abc.", true},       {"abc.", "abc", true},
        {"A.txt", "a.txt", false}, {"?.c", "\x95\\.c", true}, {"a?", "a", false},          {"*c.d", "abc.d", true},
    };
    for (const auto& [pattern, name, expected] : cases)
        EXPECT_EQ(matches_wildcard(page, pattern, name), expected) << pattern << ' ' << name;
}

} // namespace
} // namespace wrapzo
