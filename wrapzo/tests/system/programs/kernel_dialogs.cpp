// Shows the kernel's dialogs that its arguments name, one after another, and prints how each was answered.
#include "wrapzo/kernel.h"

#include "tests/support/kernel/win32/fake_component.h"

#include <bit>
#include <cstdio>

namespace {

void caption(const char* text)
{
    BvMsgBoxSetAppData(GetModuleHandleA(nullptr), nullptr, text);
}

void show_boxes()
{
    int checked = 0;
    caption("Replace");
    const int answer = BvMsgBox_CustomEx(
        nullptr, BV_MB_YESALLNOALLCANCEL | MB_ICONQUESTION | BV_MB_DETAILS | BV_MB_CHECKBOX,
        "Old: 1,024 bytes\r\nNew: 2,048 bytes", nullptr, &checked,
        "The folder already holds a file named %s, which is $d days older than the one in the package.\n\nReplace it?",
        "Q&R report.txt", 1234);
    std::printf("replace=%d,%d\n", answer, checked);
    caption("Question");
    std::printf("question=%d\n", BvMsgBox_Custom(nullptr, MB_YESNO | MB_DEFBUTTON2, nullptr, "Go on?"));
    caption("Failure");
    std::printf("failure=%d\n", BvErrorHandler_MsgBox(nullptr, MB_ICONSTOP, MAKEINTRESOURCEA(5), BV_E_FILE_OPEN,
                                                      "C:\\100%s.prj", FALSE));

    // The silent hook gives up on a default button that does not exist.
    caption("Plain");
    BvMsgBoxSetNoUIHook([](LPCSTR text) WINAPI { std::printf("logged=%s\n", text); });
    std::printf("plain=%d\n", BvMsgBox(nullptr, MB_YESNO | MB_DEFBUTTON4, "The system's own box"));
}

void show_choosers()
{
    char path[2 * MAX_PATH] = "C:\\docs\\first.txt";
    DWORD filter = 2;
    const char* const filters = "All files\0*.*\0Texts\0*.txt\0";
    HRESULT result =
        BvSelectFileDlg(nullptr, "Open", path, sizeof path, filters, &filter, nullptr, 0, nullptr, 0, TRUE);
    std::printf("open=%lx,%s,%lu\n", result, path, filter);
    result =
        BvGetFileNameForWriteDlg(nullptr, "Write", path, sizeof path, filters, nullptr, nullptr, 0, nullptr, 0, FALSE);
    std::printf("write=%lx,%s\n", result, path);

    std::strcpy(path, "C:\\docs");
    result = BvSelectDirectoryDlgEx(nullptr, "Choose a folder", path, sizeof path, TRUE, FALSE);
    std::printf("folder=%lx,%s\n", result, path);
    std::fflush(stdout);
    std::printf("no folder=%lx\n", BvSelectDirectoryDlg(nullptr, "Choose again", path, sizeof path));
}

void show_properties()
{
    FakeMedia media;
    media.streams = {{1, 176'400, 44'100}, {2, 120, 29.97}};
    media.tempo = {0x02, 60, 0, 8, 0, std::bit_cast<DWORD>(120.0F)};
    media.add_summary_item(L"A short loop", 24);
    tPBVFILEPROPINFO info = {BV_FILEPROP_START_GENERAL,  2, "C:\\docs\\first.txt", "Properties", nullptr,
                             media.manager.as_manager(), 2};
    BvFileProperties(nullptr, &info, sizeof info); // its only page is masked out
    info.page_mask = 0;
    BvFileProperties(nullptr, &info, sizeof info);
    std::printf("references=%d\n", FakeObject::references);
}

} // namespace

int main(int argc, char** argv)
{
    const std::map<std::string, void (*)()> groups = {
        {"boxes", show_boxes}, {"choosers", show_choosers}, {"properties", show_properties}};
    BvKernel_Initialize(GetModuleHandleA(nullptr));
    for (int index = 1; index < argc; ++index)
        groups.at(argv[index])();
    BvKernel_Terminate(GetModuleHandleA(nullptr));
}
