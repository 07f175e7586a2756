#include "tests/support/kernel/win32/kernel_fixture.h"

#include "kernel/debug.h"
#include "kernel/files.h"
#include "kernel/help.h"

#include <filesystem>
#include <htmlhelp.h>

namespace wrapzo {
namespace {

using Files = KernelTest;

TEST_F(Files, PathsAreEditedWithinTheirBuffers)
{
    std::strcpy(out, R"(C:\dir)");
    EXPECT_EQ(BvAddSlashToPathName(out, 7), 0);
    EXPECT_EQ(BvAddSlashToPathName(out, 8), 7);
    EXPECT_EQ(BvAddSlashToPathName(out, 8), 7);
    EXPECT_EQ(BvRemoveSlashFromPathNameEnd(out, 8), 6);
    BvAddExtensionToPathName(out, 100, "TXT");
    BvAddExtensionToPathName(out, 100, ".txt");
    EXPECT_STREQ(out, R"(C:\dir.TXT)");
    EXPECT_EQ(BvAddExtensionToPathName(out, 10, "html"), 9);
    EXPECT_EQ(BvGetPathNameFromFilePath(R"(C:\long\x)", out, 8), 8);
    EXPECT_FALSE(BvValidateFileName(out, TRUE));
    EXPECT_STREQ(out, "C__dir.ht");

    EXPECT_EQ(BvGetBasePathRelative(R"(C:\Old\Sub\f)", R"(D:\New\Sub\f)", out, 100), S_OK);
    EXPECT_STREQ(out, R"(D:\New\)");
    EXPECT_EQ(BvReplaceBasePathRelative("C:\\\xC4\\file", "c:\\\xE4", "D:", out, 6), E_FAIL);
    EXPECT_STREQ(out, R"(D:\fi)");
    EXPECT_EQ(BvReplaceBasePathRelative("ab", "a", std::string(259, 'x').c_str(), out, sizeof out), E_FAIL);
    EXPECT_STREQ(out, "");
    EXPECT_STREQ(BvGetFileNameExtensionPtrW(BvGetFileNamePtrW(LR"(C:\a.b\c.d)")), L".d");

    EXPECT_TRUE(BvQualifyPath(R"(x\..\missing)", out, sizeof out));
    EXPECT_EQ(out, here("missing"));
    EXPECT_FALSE(BvQualifyPath("missing", out, 5));
}

TEST_F(Files, FoldersAreMadeAndDeleted)
{
    ASSERT_TRUE(BvCreateDirectory(here(R"(tree\a\b\)").c_str(), nullptr));
    make_file(R"(tree\a\b\kept.txt)");
    make_file(R"(tree\gone.tmp)");
    SetFileAttributesA(R"(tree\gone.tmp)", FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(BvCreateDirectory(here(R"(tree\gone.tmp\c)").c_str(), nullptr));
    EXPECT_FALSE(BvCreateDirectory(R"(Q:\nowhere)", nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_DRIVE});
    EXPECT_FALSE(BvCreateDirectory(here(std::string(250, 'x')).c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILENAME_EXCED_RANGE});

    EXPECT_EQ(BvDeleteDirectory(R"(tree\gone.tmp)", nullptr, TRUE), BV_E_FILE_NAME);
    EXPECT_EQ(BvDeleteDirectory("tree", nullptr, FALSE), E_FAIL);
    EXPECT_EQ(BvDeleteDirectory(R"(tree\a\b)", "*.tmp", TRUE), E_FAIL);
    EXPECT_FALSE(BvDoesFileExist(R"(tree\gone.tmp)"));
    EXPECT_TRUE(BvDoesFileExist(R"(tree\a\b\kept.txt)"));
    EXPECT_EQ(BvDeleteDirectory("tree\\", nullptr, TRUE), S_OK);
    EXPECT_FALSE(is_folder("tree"));
}

TEST_F(Files, TemporaryFilesGetTheFirstFreeNumber)
{
    make_file("tmp1.dat");
    const OwnedFile busy = open_file("tmp2.dat", GENERIC_WRITE, 0, CREATE_NEW);
    EXPECT_TRUE(BvDoesFileExist("tmp2.dat"));
    EXPECT_EQ(BvCreateTempFileAndNameEx(nullptr, "tmp", ".dat", nullptr, out, 9), S_OK);
    EXPECT_STREQ(out, "tmp3.dat");
    EXPECT_EQ(BvCreateTempFileAndNameEx(nullptr, "tmp", ".dat", nullptr, out, 8), E_INVALIDARG);
    EXPECT_EQ(BvCreateTempFileAndNameEx(nullptr, "tmp", ".dat", "1", out, 9), E_INVALIDARG);
    EXPECT_EQ(BvCreateTempFileAndName("missing\\", ".dat", out, 99), BV_E_NOT_FOUND);
    EXPECT_STREQ(out, "");

    CreateDirectoryA("empty", nullptr);
    EXPECT_TRUE(BvIsDirectoryWritable("empty"));
    EXPECT_TRUE(std::filesystem::is_empty("empty"));
    EXPECT_FALSE(BvIsDirectoryWritable("tmp1.dat"));
}

TEST_F(Files, TimesSpaceAndSizes)
{
    FILETIME local;
    FILETIME written;
    DosDateTimeToFileTime(0x2A21, 0x6000, &local);
    LocalFileTimeToFileTime(&local, &written);
    SetFileTime(open_file("dated", GENERIC_WRITE, 0, CREATE_NEW).get(), nullptr, nullptr, &written);
    EXPECT_EQ(BvDosGetDateTime("dated"), 0x6000'2A21U);

    EXPECT_NEAR(BvGetDiskTotalSpace(here("file").c_str(), 1 << 20), std::filesystem::space(".").capacity >> 20, 1);
    EXPECT_EQ(BvGetDiskFreeSpace("file", 0), 0U);
    EXPECT_EQ(BvGetDiskFreeSpace(R"(Q:\file)", 0), 0U);
    EXPECT_EQ(BvGetDiskFreeSpace(R"(\\localhost\none\file)", 0), 0xFFFFFFFFU);
    BvFormatDiskFreeSpace("", out);
    EXPECT_STREQ(out, "-- Megabytes");

    const std::pair<LONGLONG, const char*> sizes[] = {
        {1023, "1023"}, {1024, "1.00KB"}, {1'023'999, "1,000.00KB"}, {1'024'000, "0.98MB"}, {1LL << 40, "1,024.00GB"}};
    for (const auto& [size, text] : sizes) {
        BvGetByteSizeText(size, out);
        EXPECT_STREQ(out, text);
    }
}

TEST_F(Files, HelpIsFoundInTheSharedFolderAndInTheUsersLanguage)
{
    const HMODULE module = GetModuleHandleA("user32.dll");
    const auto name = [this] { return std::string(BvGetFileNamePtrA(out)); };
    EXPECT_FALSE(BvHelp_CreateSharedHelpFilePath(BV_HELP_HTML, module, out, sizeof out));
    EXPECT_FALSE(BvHelp_CreateHelpFilePathEX(BV_HELP_WINHELP, module, out, sizeof out));
    EXPECT_THAT(name(), testing::StrCaseEq("user32.hlp"));

    const std::string folder = here("");
    const OwnedKey key = create_key(HKEY_LOCAL_MACHINE, KeyPath(R"(Software\Brevant\Shared Information)"));
    write_value(key.get(), "HelpFolder", REG_SZ, folder.data(), folder.size());
    EXPECT_FALSE(BvHelp_CreatePluginHelpFilePath(BV_HELP_HTML, module, out, sizeof out, TRUE));
    EXPECT_FALSE(BvHelp_CreateSharedHelpFilePath(BV_HELP_HTML, module, out, folder.size() + 10));
    EXPECT_STREQ(out, "");

    make_file("user32ENU.chm");
    for (const auto& [lcid, file] :
         {std::pair<LCID, const char*>(1033, "user32.chm"), {german, "user32DE_ch.chm"}, {german, "user32DEU.chm"}}) {
        BvLang_UpdateKernelLCID(language, lcid, 0);
        make_file(file);
        EXPECT_TRUE(BvHelp_CreatePluginHelpFilePath(BV_HELP_HTML, module, out, sizeof out, FALSE));
        EXPECT_THAT(out, testing::StrCaseEq(here(file)));
    }
}

TEST_F(Files, HelpRequestsReachTheirViewer)
{
    static std::vector<std::string> calls;
    calls.clear();
    const HelpViewers system = help_viewers;
    help_viewers.win_help = [](HWND, LPCSTR file, UINT command, ULONG_PTR data) WINAPI -> BOOL {
        calls.push_back(file + testing::PrintToString(std::pair(command, data)));
        return TRUE;
    };
    help_viewers.html_help = [](HWND, LPCSTR file, UINT command, DWORD_PTR data) WINAPI -> HWND {
        calls.push_back(file + testing::PrintToString(std::pair(command, reinterpret_cast<HH_POPUP*>(data)->idString)));
        return nullptr;
    };
    const DWORD ids[] = {5, 50, 6, 60, 0, 0};
    BvHelp_SetHelpFilePath(BV_HELP_WINHELP, "a.hlp");
    BvHelp_SetHelpFilePath(BV_HELP_HTML, std::string(300, 'x').c_str());
    EXPECT_EQ(BvHelp_ContextHelp(BV_HELP_WINHELP, nullptr, 0, HELP_QUIT, nullptr), 0);
    EXPECT_EQ(BvHelp_ContextHelp(2, nullptr, 7, HELP_CONTEXT, "b.hlp"), 0);
    EXPECT_EQ(BvHelp_ContextPopupHelp(BV_HELP_WINHELP, nullptr, 7, -1, ids, nullptr), 0);
    BvHelp_ContextHelp(BV_HELP_WINHELP, nullptr, 7, HELP_CONTEXT, nullptr);
    BvHelp_ContextPopupHelp(BV_HELP_WINHELP, nullptr, 7, 6, ids, "b.hlp");
    BvHelp_ContextPopupHelp(BV_HELP_HTML, nullptr, 7, 5, ids, nullptr);
    EXPECT_THAT(calls,
                testing::ElementsAre("a.hlp(1, 7)", "b.hlp(8, 60)", std::string(259, 'x') + "::/Popup.txt(14, 50)"));
    BvHelp_GetHelpFilePath(BV_HELP_HTML, out, sizeof out);
    EXPECT_EQ(out, std::string(259, 'x'));
    help_viewers = system;
}

TEST_F(Files, TheDebugTraceGoesToTheFileOfTheProfile)
{
    forget_debug_file();
    WriteProfileStringA("Debug", "LogToFilePath", here("trace").c_str());
    BvDebugString("one ", FALSE, BV_DEBUG_TO_FILE);
    BvDebugString("two", TRUE, BV_DEBUG_TO_FILE);
    WriteProfileStringA("Debug", nullptr, nullptr);
    forget_debug_file();
    WIN32_FIND_DATAA entry;
    ASSERT_TRUE(find_first("trace", entry));
    EXPECT_EQ(entry.nFileSizeLow, std::strlen("one two\r\n"));
}

} // namespace
} // namespace wrapzo
