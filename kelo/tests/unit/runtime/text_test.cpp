#include "runtime/text.h"

#include "runtime/options.h"
#include "runtime/path.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

using testing::ElementsAre;
using Words = std::vector<std::string_view>;

TEST(Text, SplitsAndJoinsWords)
{
    EXPECT_THAT(argsplit(" a\tbc \r\n", 5), ElementsAre("a", "bc"));
    EXPECT_THAT(argsplit("a  b  c d", 2), ElementsAre("a", "b  c d"));
    EXPECT_THAT(argsplit("  ", 3), ElementsAre(""));
    EXPECT_THAT(argwords("  ", 3), ElementsAre());

    std::string_view cursor = " one  two";
    EXPECT_EQ(nexttok(cursor), "one");
    EXPECT_EQ(cursor, " two");
    EXPECT_EQ(nexttok(cursor), "two");
    EXPECT_EQ(nexttok(cursor), "");

    EXPECT_EQ(argjoin(Words{"cp", "a", "b"}, 6), "cp a b");
    EXPECT_EQ(argjoin(Words{"cp", "a", "b"}, 5), std::nullopt);
    EXPECT_EQ(blanknorm("\ta\r\nb \r"), " a  b");
}

TEST(Text, ComparesInUpperCase)
{
    EXPECT_EQ(stricmp("Node", "nODE"), 0);
    EXPECT_LT(stricmp("z", "_"), 0);
    EXPECT_LT(stricmp("ab", "abc"), 0);
    EXPECT_GT(stricmp("\xE4", "\xC4"), 0);
    EXPECT_EQ(strnicmp("abx", "ABy", 2), 0);
    EXPECT_FALSE(equals_nocase(std::string_view("ab\0", 3), "ab"));
}

TEST(Text, WildcardsNeverBacktrack)
{
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"*.BOX", "mail.box", true}, {"*.BOX", "A.B.BOX", false},
        {"*.BOX", "A.BOXY", false},  {"*", "", true},
        {"N0*", "n0abc.usr", true},  {"A?C", "abc", true},
        {"AB?", "AB", false},        {"*?C", "ABC", false},
        {"*.*", "NODOT", false},     {"", "A", false},
    };
    for (const auto& [pattern, text, matches] : cases)
        EXPECT_EQ(wildcmp(pattern, text) == 0, matches) << pattern << " " << text;
}

TEST(Text, ANumberIsTheWholeWordOrNothing)
{
    EXPECT_EQ(parse_number("010"), 10);
    EXPECT_EQ(parse_number("010", 0), 8);
    EXPECT_EQ(parse_number("-0X1f", 0), -31);
    EXPECT_EQ(parse_number("0000001A", 16), 26);
    EXPECT_EQ(parse_number("4294967296"), 4294967296);
    for (const char* word : {"", "-", "on", "1x", "08", "0x", "--1", "0x-1", "1 ", "99999999999999999999"})
        EXPECT_EQ(parse_number(word, 0), std::nullopt) << word;

    EXPECT_EQ(leading_number(" -12:CALL"), -12);
    EXPECT_EQ(leading_number("CALL"), 0);
    EXPECT_EQ(leading_number("99999999999999999999999"), 2147483647);
}

TEST(Path, FindsBaseAndExtension)
{
    const std::array<const char*, 4> cases[] = {
        {"/a/b/c.txt", "c.txt", "txt", "/a/b/c.NET"},
        {"A:NAME", "NAME", "", "A:NAME.NET"},
        {"a.d\\boot", "boot", "", "a.d\\boot.NET"},
        {"x.tar.gz", "x.tar.gz", "tar.gz", "x.NET"},
        {"end.", "end.", "", "end.NET"},
        {".hidden", ".hidden", "hidden", ".NET"},
        {"a/..", "", "", "a/...NET"},
    };
    for (const auto& [path, base, extension, renamed] : cases) {
        EXPECT_EQ(path_base(path), base);
        EXPECT_EQ(path_ext(path), extension);
        EXPECT_EQ(path_setext(path, "NET"), renamed);
    }
}

TEST(Path, ResolvesAgainstADirectory)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a.txt", "/srv/node/a.txt"},
        {"sub/a.txt", "/srv/node/sub/a.txt"},
        {"../a.txt", "/srv/a.txt"},
        {"./a.txt", "/srv/node/a.txt"},
        {"..", "/srv"},
        {"/tmp/../x", "/tmp/../x"},
        {"../../..", "/"},
        {"../../../etc", "/etc"},
        {"a\\b:c", "/srv/node/a\\b:c"},
        {"sub/", "/srv/node/sub/"},
    };
    for (const auto& [path, resolved] : cases)
        EXPECT_EQ(path_resolve("/srv/node", path), resolved);
    EXPECT_EQ(path_strip_last("A:x"), "A:");
}

TEST(Path, StaysWithinAConfinedRoot)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a.txt", "/sub/a.txt"},
        {"", "/sub"},
        {".", "/sub"},
        {"..", "/"},
        {"../..", "/"},
        {"../../x/..y", "/x/..y"},
        {"/", "/"},
        {"/../..", "/"},
        {"/..", "/"},
        {"//x//./y/", "/x/y"},
        {"/x/../../y", "/y"},
        {"./a/../b/...", "/sub/b/..."},
        {"a\\..\\b", "/sub/a\\..\\b"},
    };
    for (const auto& [path, confined] : cases)
        EXPECT_EQ(path_confine("/sub", path), confined) << path;
    EXPECT_EQ(path_confine("/", "a/../.."), "/");
}

// Each option as a letter, with its argument or error in brackets, and then the first operand.
std::string scan_options(std::string_view line)
{
    const Words argv = argwords(line, 10);
    OptionScan scan{.opterr = false};
    std::string result;
    for (int option = 0; (option = xgetopt(scan, argv, "abc:")) != end_of_options;) {
        result += static_cast<char>(option);
        if (option == 'c' || option == '?')
            return result + "[" + (option == 'c' ? std::string(scan.optarg) : scan.error) + "]";
    }
    return result + " " + std::string(scan.optind < argv.size() ? argv[scan.optind] : "");
}

TEST(Options, AreClusteredUnlessTheyTakeAnArgument)
{
    const std::pair<const char*, const char*> cases[] = {
        {"p -ab -a x -b", "aba x"},
        {"p -a -- -b", "a -b"},
        {"p - -a", " -"},
        {"p -b -c -a", "bc[-a]"},
        {"p -c", "?[p: option requires an argument -- c\n]"},
        {"p -cdev", "?[p: option must be followed by white space -- c\n]"},
        {"p -ac dev", "a?[p: option must not be clustered -- c\n]"},
        {"p -xc", "?[p: illegal option -- x\n]"},
        {"p -:", "?[p: illegal option -- :\n]"},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(scan_options(line), expected);
}

} // namespace
} // namespace kelo
