#include "kernel/errors.h"
#include "tests/support/kernel/win32/kernel_fixture.h"

#include <thread>

namespace wrapzo {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

class Errors : public KernelTest {
protected:
    Errors()
    {
        forget_added_error_tables();
        BvErrorHandler_DetailsInit();
        BvMsgBoxSetHook(record, &shown);
    }

    ~Errors() override { forget_added_error_tables(); }

    static int WINAPI record(void* shown, HWND, LPCSTR text, LPCSTR, UINT type)
    {
        *static_cast<std::string*>(shown) = text;
        return type;
    }

    std::string shown;
};

TEST_F(Errors, MessagesAreComposedOfPrefixAndText)
{
    EXPECT_STREQ(BvErrorHandler_GetErrorMessage(MAKEINTRESOURCEA(5), BV_E_FILE_NAME, "a.prj"),
                 "An error occurred while loading the project file a.prj.\n\nThe file name is not valid.");
    EXPECT_STREQ(BvErrorHandler_GetErrorMessage(MAKEINTRESOURCEA(13), BV_E_NOT_AN_ARCHIVE, nullptr),
                 "An error occurred during the current operation.Error 0x8004e0b0 (message missing)");
    EXPECT_THAT(BvErrorHandler_GetErrorMessage("$(AppName)", BV_E_RESOURCE_MISSING, nullptr),
                testing::AllOf(StartsWith("Tester\n\n"), HasSubstr("re-install $(AppName) as")));
    EXPECT_EQ(BvErrorHandler_GetErrorMessage(std::string(5000, 'x').c_str(), E_FAIL, nullptr), std::string(2047, 'x'));

    EXPECT_EQ(BvErrorHandler_TranslateWin32Error(0), S_OK);
    EXPECT_EQ(BvErrorHandler_TranslateWin32Error(5), E_FAIL);
    EXPECT_EQ(BvErrorHandler_TranslateWin32Error(112), BV_E_DISK_FULL);
    EXPECT_EQ(BvErrorHandler_TranslateCommDlgError(0x3002), BV_E_FILE_NAME);
}

TEST_F(Errors, APrefixTakesNoArgumentBeyondItsOne)
{
    const std::pair<const char*, const char*> cases[] = {
        {"%s%s%s%s%s%s", "a.txt%s%s%s%s%s"},
        {"%I64d%s", "%I64da.txt"},
        {"%d in %s, %f", "%d in a.txt, %f"},
    };
    for (const auto& [prefix, expected] : cases) {
        EXPECT_EQ(BvErrorHandler_GetErrorMessage(prefix, BV_E_FILE_NAME, "a.txt"),
                  std::string(expected) + "\n\nThe file name is not valid.");
        BvErrorHandler_MsgBox(nullptr, MB_OK, prefix, BV_E_FILE_NAME, "a.txt", TRUE);
        EXPECT_EQ(shown, std::string("Warning: ") + expected + "\n\nThe file name is not valid.");
    }
}

TEST_F(Errors, ExtraTablesComeFirst)
{
    static const BVERRORROW first[] = {{BV_E_BUSY, nullptr}, {-1, MAKEINTRESOURCEA(4309)}};
    static const BVERRORROW second[] = {{-1, "hidden"}, {-2, "own text"}};
    BvErrorHandler_AddErrorTable(first, 2);
    for (int table = 2; table <= 33; ++table)
        EXPECT_EQ(BvErrorHandler_AddErrorTable(second, 2), table <= 32 ? S_OK : S_FALSE);
    EXPECT_EQ(BvErrorHandler_GetHresultString(BV_E_BUSY), nullptr);
    EXPECT_STREQ(BvErrorHandler_GetHresultString(-1), "OK");
    EXPECT_STREQ(BvErrorHandler_GetHresultString(-2), "own text");
}

TEST_F(Errors, TheBoxFormatsNothingTwiceAndTakesTheDetails)
{
    EXPECT_EQ(BvErrorHandler_DetailsAddString(E_FAIL, "line %d: %s", 1, "50%d"), S_OK);
    EXPECT_EQ(BvErrorHandler_DetailsAddString(E_HANDLE, std::string(8180, 'x').c_str()), E_FAIL);
    std::thread([] {
        EXPECT_EQ(BvErrorHandler_DetailsAddString(E_HANDLE, "other"), E_FAIL);
        EXPECT_EQ(BvErrorHandler_DetailsAddString(E_FAIL, "same"), S_OK);
    }).join();
    EXPECT_EQ(BvErrorHandler_MsgBox(nullptr, MB_OK, nullptr, BV_E_CANCELLED, nullptr, FALSE), IDOK);
    EXPECT_EQ(BvErrorHandler_GetLastError(), E_FAIL);

    const auto unsupported = static_cast<HRESULT>(0x8004E164);
    EXPECT_EQ(BvErrorHandler_MsgBox(nullptr, MB_YESNO, "In %s", unsupported, R"(C:\$Recycle.Bin\$$100%s)", TRUE),
              BV_MB_DETAILS | MB_YESNO);
    EXPECT_EQ(shown, "Warning: In C:\\$Recycle.Bin\\$$100%s\n\n%s file type is unsupported in this version of Tester."
                     "/r/n-----DETAILS START-----/r/nline 1: 50%d\r\nsame\r\n/r/n-----DETAILS END-----");
    EXPECT_EQ(BvErrorHandler_MsgBox(nullptr, BV_MB_DETAILS | MB_YESNO, "", E_FAIL, nullptr, FALSE), MB_YESNO);
}

TEST_F(Errors, DumpsShowWhatCanBeRead)
{
    auto* const page = static_cast<char*>(VirtualAlloc(nullptr, 8192, MEM_RESERVE, PAGE_NOACCESS));
    auto* const last = static_cast<DWORD*>(VirtualAlloc(page, 4096, MEM_COMMIT, PAGE_READWRITE)) + 1023;
    const auto after_address = [this] { return std::string(out).substr(std::size(" 12345678:")); };
    *last = 0x01636261;
    BvErrorHandler_DumpHex(out, 50, last, 6);
    EXPECT_EQ(after_address(), "61 62 63 01 .. ..       abc...\r\n");
    EXPECT_EQ(BvErrorHandler_DumpHex(out, 49, last, 6), 0);
    BvErrorHandler_DumpHexDWords(out, sizeof out, last, 2);
    EXPECT_EQ(after_address(), "01636261 ........ \r\n");

    *last = reinterpret_cast<DWORD>(program) + 0x10;
    DWORD flags = 0;
    int hits = 0;
    BvErrorHandler_DumpStack(out, sizeof out, last, 2, &flags, &hits);
    EXPECT_THAT(out, HasSubstr(" + 10 (wrapzo_kernel_test.exe)\r\n"));
    EXPECT_EQ(flags, DWORD{BV_STACK_UNREADABLE | BV_STACK_LOW_MODULE});
    EXPECT_EQ(hits, 1);
    VirtualFree(page, 0, MEM_RELEASE);
}

TEST_F(Errors, ACrashReportNeverPassesItsBuffer)
{
    DWORD stack[40] = {};
    stack[20] = reinterpret_cast<DWORD>(program) + 0x20;
    stack[21] = 0xA;
    CONTEXT context = {};
    context.Eip = reinterpret_cast<DWORD>(program);
    context.Esp = reinterpret_cast<DWORD>(stack);
    EXCEPTION_RECORD record = {STATUS_ACCESS_VIOLATION, 0, nullptr, program, 2, {1, 0xBAD}};
    const EXCEPTION_POINTERS exception = {&record, &context};
    BvErrorHandler_DumpExceptionRecord(out, sizeof out, "Main", &exception, 0);
    std::string_view rest = out;
    for (const char* part :
         {"Exception 0xC0000005 (access violation) WRITE:0xBAD IP:", "In Module 'wrapzo_kernel_test.exe'",
          "Thread: Main", " EAX=00000000", "4D 5A", "Stack Dump:", "\n>", " + 20 (", "0000000A", "- - -"}) {
        ASSERT_THAT(std::string(rest), HasSubstr(part));
        rest.remove_prefix(rest.find(part));
    }
    for (int chars = 1; chars < 900; chars += 17) {
        out[chars] = '#';
        const int length = BvErrorHandler_DumpExceptionRecord(out, chars, "Main", &exception, 0);
        ASSERT_TRUE(length < chars && out[length] == '\0' && out[chars] == '#') << chars;
    }
}

} // namespace
} // namespace wrapzo
