#include "install/copy_files.h"

#include "install/shortcuts.h"
#include "tests/unit/install/sandbox.h"

namespace vemsetup {
namespace {

using Files = Sandbox;

constexpr std::uint64_t second = 10'000'000;
constexpr std::uint64_t entry_time = 13'000'000'000 * second;

int questions = 0;
bool answer = false;

std::vector<TestEntry> with_directives(std::vector<TestEntry> entries)
{
    entries.push_back(text_entry(2, "?CopyFirst", "10"));
    entries.push_back(text_entry(2, "?CopyLast", "11"));
    return entries;
}

TEST_F(Files, AnExistingFileIsTreatedByItsAgeAndTheMode)
{
    const struct {
        int seconds_newer;
        const char* mode;
        bool answer;
        int questions;
        const char* log;
    } cases[] = {
        {-60, "n", false, 0, "WF='~\\f','u'\n"}, {-59, "n", false, 0, "WF='~\\f','r'\n"},
        {59, "n", false, 0, "WF='~\\f','r'\n"},  {60, "n", false, 1, "FNF='~\\f'\n"},
        {60, "n", true, 1, "WF='~\\f','o'\n"},   {60, "f", false, 0, "WF='~\\f','o'\n"},
        {-60, "e", true, 0, "FEF='~\\f'\n"},
    };
    installation.feedback.replace_newer = [](const auto&, auto, auto) { return ++questions && answer; };
    installation.last_folder = without_backslash(folder);
    for (const auto& row : cases) {
        use_payload(
            with_directives({text_entry(10, "?Mode", row.mode), {10, "f", "new", Method::deflated, entry_time}}));
        ASSERT_TRUE(replace_file(folder + "f", bytes_of("old"), entry_time + row.seconds_newer * second));
        SetFileAttributesA((folder + "f").c_str(), FILE_ATTRIBUTE_READONLY);
        questions = 0;
        answer = row.answer;

        EXPECT_EQ(CopyFiles(), result::done);
        EXPECT_EQ(take_log(), row.log);
        EXPECT_EQ(questions, row.questions) << row.log;
        EXPECT_EQ(contents(folder + "f"), row.log[0] == 'W' ? "new" : "old");
    }
}

TEST_F(Files, ALockedFileStillCountsAndSurvivesAFailedWrite)
{
    use_payload({{10, "f", "new", Method::stored, entry_time}});
    ASSERT_TRUE(replace_file(folder + "f", bytes_of("old"), entry_time + 60 * second));
    installation.last_folder = without_backslash(folder);
    const HANDLE lock = CreateFileA((folder + "f").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);

    EXPECT_EQ(CopyOneFile(0, folder, {.never_ask = true}), 0u);
    EXPECT_EQ(CopyOneFile(0, folder, {.overwrite = true}), std::nullopt);
    CloseHandle(lock);
    EXPECT_EQ(take_log(), "FNF='~\\f'\n");
    EXPECT_EQ(contents(folder + "f"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST_F(Files, FoldersNeedADriveAndPathsAreNeverCutShort)
{
    EXPECT_TRUE(CreateFolderPath(folder + "a\\\\b"));
    EXPECT_TRUE(CreateFolderPath(folder + "A\\\\B"));
    EXPECT_TRUE(CreateFolderPath("C:"));
    for (const std::string path : {"", "relative", "\\\\server\\share\\x", "C:relative"})
        EXPECT_FALSE(CreateFolderPath(path)) << path;
    EXPECT_FALSE(CreateFolderPath(folder + std::string(250, 'x')));
    EXPECT_EQ(take_log(), "CD='~\\a','c'\nCD='~\\a\\\\b','c'\nCD='C:','e'\n");

    use_payload({{10, std::string(250, 'x'), "data"}});
    EXPECT_FALSE(CopyOneFile(0, folder));
}

TEST_F(Files, AnAbortIsHonouredAfterTheFileInHand)
{
    use_payload(with_directives({{11, "second", "2"}, {10, "first", ""}}));
    installation.feedback.progress = [](auto, auto, auto) { installation.abort_request = true; };

    EXPECT_EQ(CopyFiles(), result::aborted);
    EXPECT_EQ(take_log(), "CD='~','e'\nWF='~\\first','c'\n");
}

TEST_F(Files, AShortcutIsLoggedOnlyWhenItWasSaved)
{
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    installation.desktop_folder = folder;
    installation.last_folder = without_backslash(folder);
    std::filesystem::create_directory(folder + "blocked.lnk");
    use_payload({text_entry(2, "?MakeLinks", "7"), text_entry(7, "^desk\\good", "a.exe"),
                 text_entry(7, "^DESK\\blocked", "a.exe"), text_entry(8, "^HOME\\odd", "a.exe")});

    EXPECT_EQ(MakeShortcuts(0, 2), result::error);
    EXPECT_FALSE(MakeShortcut(3));
    EXPECT_EQ(take_log(), "WL='~\\good.lnk','f'\n");
}

TEST_F(Files, TheLogIsStoredScrambledBesideTheProgram)
{
    LogAppend(installation.log, "abc");
    ASSERT_TRUE(WriteInstallLog(installation.log, install_log_path(folder + "a.b.exe")));
    EXPECT_EQ(contents(folder + "a.b.vsi"), "\xB1\xB9\xC1");
    EXPECT_EQ(install_log_path("C:\\v1.0\\program"), "C:\\v1.0\\program.vsi");
    EXPECT_FALSE(WriteInstallLog(installation.log, folder + "missing\\a.vsi"));
}

} // namespace
} // namespace vemsetup
