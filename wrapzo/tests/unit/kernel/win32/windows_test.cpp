#include "tests/support/kernel/win32/kernel_fixture.h"

#include "kernel/file_dialogs.h"
#include "kernel/geometry.h"
#include "kernel/monitors.h"

#include <shlobj.h>
#include <thread>

namespace wrapzo {
namespace {

using testing::ElementsAre;

std::vector<LONG> edges(const RECT& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

std::string item_texts(HMENU menu)
{
    std::string texts;
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        char text[100] = "";
        GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
        const HMENU popup = GetSubMenu(menu, position);
        texts += (position > 0 ? "|" : "") + (text + (popup ? '(' + item_texts(popup) + ')' : ""));
    }
    return texts;
}

class Windows : public KernelTest {
protected:
    using Window = Owned<HWND, DestroyWindow>;

    Window create_dialog() { return Window(BvCreateDialogParam(language, first, nullptr, nullptr, 0)); }

    const char* const first = MAKEINTRESOURCEA(1);
    const RECT screen = screen_rect();
};

TEST_F(Windows, EachResourceComesFromTheModuleThatHoldsIt)
{
    EXPECT_EQ(text_of(create_dialog().get()), "English");
    BvLang_UpdateKernelLCID(language, german, 0);
    EXPECT_EQ(text_of(create_dialog().get()), "Deutsch");
    EXPECT_EQ(item_texts(BvLoadMenu(language, first)), "&Datei(Info)");
    SIZE dialog_size = {};
    EXPECT_TRUE(BvGetDialogSize(language, 2, nullptr, 0, &dialog_size) && dialog_size.cx > 300);
    ACCEL accelerator = {};
    CopyAcceleratorTableA(BvLoadAccelerators(language, first), &accelerator, 1);
    EXPECT_EQ(std::tuple(accelerator.fVirt, accelerator.key, accelerator.cmd), std::tuple(FVIRTKEY | FALT, 'A', 11));

    for (const auto& [id, expected] : {std::pair(1, "translated and longer"), {2, "untranslated"}}) {
        DWORD size = 0;
        const auto* const bytes =
            static_cast<const char*>(BvLoadResourceCustom(language, MAKEINTRESOURCEA(id), RT_RCDATA, &size));
        EXPECT_EQ(std::string(bytes, size), expected);
    }
    EXPECT_EQ(BvLoadResourceCustom(language, "missing", RT_RCDATA, nullptr), nullptr);
}

TEST_F(Windows, MenusAreRetextedAndTrimmed)
{
    const HMENU menu = BvLoadMenu(language, first);
    EXPECT_EQ(BvMenuReplaceTokens(menu), 2);
    EXPECT_EQ(item_texts(menu), "&File(About Tester|||100% size||More(Deep|))|Top");
    int position = 9;
    EXPECT_EQ(item_texts(BvGetSubmenuByID(menu, 13, &position)), "Deep|");
    EXPECT_EQ(position, 0);
    EXPECT_EQ(BvGetSubmenuByID(menu, 14, &position), menu);
    EXPECT_EQ(position, -1);

    const UINT ids[] = {13, 0, 11, 12, 14};
    BvGrayMenu(menu, ids + 2, 1);
    EXPECT_EQ(GetMenuState(menu, 11, MF_BYCOMMAND), UINT{MF_CHECKED | MF_GRAYED});
    EXPECT_FALSE(BvCullMenu(menu, ids, -1, TRUE));
    EXPECT_EQ(item_texts(menu), "&File(About Tester||100% size)|Top");
    EXPECT_TRUE(BvCullMenu(menu, ids + 2, 3, TRUE));
}

TEST_F(Windows, TemplatesAreBuiltAndMappedBack)
{
    static const char* const texts[] = {"By id"};
    BvLang_AddStringTable(language, texts, 1, 700);
    const BVDIALOGEX dialog = {1,       0,       WS_POPUP | DS_SETFONT, 2, 3,   4, 50, 60,
                               nullptr, nullptr, MAKEINTRESOURCEA(700), 9, 700, 1, 0,  "Tahoma"};
    const BVDIALOGITEMEX items[] = {{2, 0, WS_CHILD, 1, 2, 3, 4, 0x10005, MAKEINTRESOURCEA(0x80), "Odd", 4, "abc"},
                                    {0, 0, WS_CHILD, 5, 6, 7, 8, 6, "Edit", "\xE4"}};
    DWORD size = 0;
    const Owned<DLGTEMPLATE*, GlobalFree> built(BvCreateDialogTemplateEx(language, &dialog, items, &size));
    const Window window(BvCreateDialogIndirectParam(language, built.get(), nullptr, nullptr, 0));
    EXPECT_EQ(text_of(window.get()) + text_of(GetDlgItem(window.get(), 5)) + text_of(GetDlgItem(window.get(), 6)),
              "By idOdd\xE4");

    BVDIALOGEX* mapped = nullptr;
    for (DWORD cut = 0; cut < size; ++cut)
        ASSERT_EQ(BvMapDialogTemplate(built.get(), cut, &mapped), 0U);
    ASSERT_EQ(BvMapDialogTemplate(built.get(), size, &mapped), 48U + 2 * 40);
    DWORD size_again = 0;
    const Owned<DLGTEMPLATE*, GlobalFree> again(
        BvCreateDialogTemplateEx(nullptr, mapped, reinterpret_cast<BVDIALOGITEMEX*>(mapped + 1), &size_again));
    EXPECT_TRUE(size_again == size && std::memcmp(again.get(), built.get(), size) == 0);
    GlobalFree(mapped);

    const DLGTEMPLATE* plain = nullptr;
    size = BvDialogTemplateFromRCID(language, first, &plain);
    ASSERT_EQ(BvMapDialogTemplate(plain, size, &mapped), 48U + 3 * 40);
    EXPECT_EQ(std::tuple(mapped->width, mapped->weight, mapped->face), std::tuple(100, 400, nullptr));
    EXPECT_STREQ(reinterpret_cast<BVDIALOGITEMEX*>(mapped + 1)[1].text, "Two");
    GlobalFree(mapped);
}

TEST_F(Windows, ControlsAreChangedAndGivenTexts)
{
    const Window owner = create_dialog();
    const HWND dialog = owner.get();
    const HWND edit = GetDlgItem(dialog, 23);
    EXPECT_EQ(BvDlgWhichRadioButton(dialog, 21, 22, -1), -1);
    CheckDlgButton(dialog, 22, BST_CHECKED);
    EXPECT_EQ(BvDlgWhichRadioButton(dialog, 21, 22, -1), 22);

    const RECT before = window_rect(edit, dialog);
    EXPECT_TRUE(BvDlgDeltaControlMove(dialog, 23, 3, 4) && BvDlgDeltaControlSize(dialog, 23, -10, -1));
    EXPECT_THAT(edges(window_rect(edit, dialog)),
                ElementsAre(before.left + 3, before.top + 4, before.right - 7, before.bottom + 3));
    EXPECT_FALSE(BvIsMouseInControl(dialog, 23, before.left, before.top, TRUE));
    EXPECT_TRUE(BvSetPosHookControl(dialog, dialog, 23, 21, 2));
    EXPECT_EQ(window_rect(GetDlgItem(dialog, 21), dialog).right, before.right - 5);
    EXPECT_FALSE(BvDlgDeltaControlMove(dialog, 99, 1, 1));

    EXPECT_EQ(BvSetDlgItemTextId(language, dialog, 23, 1, "you"), 10);
    BvMEditPrintF(edit, "~~: $d", 1000);
    BvMEditPrintF(edit, "!");
    EXPECT_EQ(text_of(edit), "Hello, you: 1,000!\r\n");
    EXPECT_EQ(BvSetWindowText(dialog, ("%d" + std::string(3000, 'x')).c_str(), 1), 2047);
    EXPECT_EQ(BvSetWindowTextId(language, dialog, 999), 0);
    EXPECT_EQ(BvComposeStr(out, sizeof out, "%2 %1", "a", "b"), 3);
    EXPECT_STREQ(out, "b a");
}

TEST_F(Windows, ModalDialogsFallBackToTheProgramsOwn)
{
    const DLGPROC answer_with_title = [](HWND dialog, UINT message, WPARAM, LPARAM title) CALLBACK -> INT_PTR {
        if (message == WM_INITDIALOG)
            EndDialog(dialog, text_of(dialog) == reinterpret_cast<const char*>(title) ? IDYES : IDNO);
        return FALSE;
    };
    const auto run = [&](int id, const char* title) {
        return BvDialogBoxParam(language, MAKEINTRESOURCEA(id), nullptr, answer_with_title,
                                reinterpret_cast<LPARAM>(title));
    };
    BvLang_UpdateKernelLCID(language, german, 0);
    EXPECT_EQ(run(1, "Deutsch"), IDYES);
    BvLang_UpdateKernelLCID(language, MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), 0);
    EXPECT_EQ(run(1, "English"), IDYES);
    EXPECT_EQ(run(999, ""), -1);
}

TEST_F(Windows, ARunningInstanceIsFoundByItsClass)
{
    const WNDCLASSA main_class = {0, DefWindowProcA, 0, 0, program, nullptr, nullptr, nullptr, nullptr, "Instance"};
    ASSERT_NE(BvRegisterClass(&main_class), 0);
    EXPECT_EQ(BvActivatePrevAppInstance("Instance"), nullptr);
    Window window(CreateWindowA("Instance", "", WS_MINIMIZE, 0, 0, 200, 100, nullptr, nullptr, program, nullptr));
    ASSERT_TRUE(IsIconic(window.get()));
    EXPECT_EQ(BvActivatePrevAppInstance("Instance"), window.get());
    EXPECT_FALSE(IsIconic(window.get()));
    window.reset();
    EXPECT_TRUE(BvUnregisterClass("Instance", program));
    EXPECT_FALSE(BvUnregisterClass("Instance", program));
}

TEST_F(Windows, ToolbarsAreMeasuredAndHitTested)
{
    const Window dialog = create_dialog();
    const HWND toolbar = BvCreateToolbarEmpty(language, dialog.get(), WS_CHILD, 30);
    const TBBUTTON buttons[] = {{0, 31, TBSTATE_ENABLED}, {0, 32, TBSTATE_HIDDEN}, {0, 33, TBSTATE_ENABLED}};
    SendMessageA(toolbar, TB_ADDBUTTONSA, 3, reinterpret_cast<LPARAM>(buttons));
    SIZE size;
    BvGetToolbarSize(toolbar, &size);
    EXPECT_EQ(size.cx, 2 * LOWORD(SendMessageA(toolbar, TB_GETBUTTONSIZE, 0, 0)));
    HELPINFO info = {};
    info.MousePos = {size.cx - 2, size.cy / 2};
    ClientToScreen(toolbar, &info.MousePos);
    EXPECT_TRUE(BvHelp_HitTestToolbar(toolbar, &info));
    EXPECT_EQ(info.iCtrlId, 33);
}

TEST_F(Windows, TheSilentHookAnswersWithTheDefaultButton)
{
    static std::string logged;
    ASSERT_TRUE(BvMsgBoxSetNoUIHook([](LPCSTR text) WINAPI { logged = text; }));
    for (const auto& [type, answer] :
         {std::pair(0x300, IDOK), {0x209, IDOK}, {0x103, IDNO}, {0x20B, BV_IDDELETE}, {0x30D, BV_IDNOTOALL}})
        EXPECT_EQ(BvMsgBoxId(language, nullptr, type, 1, "you"), answer);
    EXPECT_EQ(logged, "Hello, you");
    EXPECT_EQ(BvMsgBoxId(language, nullptr, MB_OK, 999), IDOK);
    EXPECT_EQ(logged, "");
    EXPECT_EQ(BvMsgBox_Custom(nullptr, BV_MB_DETAILS, nullptr, "text"), 0);
    EXPECT_EQ(BvMsgBox_Custom(nullptr, BV_MB_CHECKBOX, nullptr, "text"), 0);
    std::thread([] {
        EXPECT_FALSE(BvMsgBoxSetHook(nullptr, nullptr));
        EXPECT_EQ(BvMsgBox(nullptr, MB_OK, "text"), 0);
    }).join();

    BvMsgBoxSetAppData(program, nullptr, std::string(500, 'x').c_str());
    BvMsgBoxSetHook([](void*, HWND, LPCSTR, LPCSTR caption, UINT) WINAPI { return lstrlenA(caption); }, nullptr);
    EXPECT_EQ(BvMsgBox(nullptr, MB_OK, "text"), 127);
}

TEST_F(Windows, RectanglesStayOnAnyMonitor)
{
    const RECT second_monitor = {-800, 100, 0, 700};
    EXPECT_THAT(edges(moved_into({-50, 0, 50, 50}, second_monitor)), ElementsAre(-100, 100, 0, 150));
    EXPECT_THAT(edges(moved_into({-700, 200, 300, 900}, second_monitor)), ElementsAre(-800, 100, 200, 800));
    EXPECT_THAT(edges(moved_beside({0, 0, 30, 20}, {-100, 200, -90, 210}, second_monitor)),
                ElementsAre(-130, 210, -100, 230));

    for (const HMODULE functions : {GetModuleHandleA("user32"), HMODULE{}}) {
        find_monitor_functions(functions);
        RECT rect = {screen.right - 100, 10, screen.right + 100, 60};
        EXPECT_TRUE(BvIsWindowCaptionVisible(&rect));
        BvForceRectOntoDesktop(&rect, 5, 20);
        EXPECT_THAT(edges(rect), ElementsAre(screen.right - 205, 20, screen.right - 5, 70));
        rect = {screen.right - 2, 10, screen.right + 100, 60};
        EXPECT_FALSE(BvIsWindowCaptionVisible(&rect));
        EXPECT_EQ(BvMonitor_MonitorFromPoint(-10, -10, MONITOR_DEFAULTTONULL), nullptr);
    }
    EXPECT_EQ(BvMonitor_MonitorFromPoint(-10, -10, MONITOR_DEFAULTTONEAREST), reinterpret_cast<HMONITOR>(0x12340042));
}

TEST_F(Windows, WindowsAreCentredAndGivenADefaultPlace)
{
    const Window reference = create_dialog();
    const Window window = create_dialog();
    MoveWindow(reference.get(), 100, 100, 600, 300, FALSE);
    MoveWindow(window.get(), -900, 0, 200, 90, FALSE);
    BvMonitor_MakeSureWindowIsVisible(window.get());
    EXPECT_EQ(window_rect(window.get()).left, 0);
    BvWndCenter(window.get(), reference.get(), nullptr, BV_CENTER_UPPER_THIRD);
    EXPECT_THAT(edges(window_rect(window.get())), ElementsAre(300, 170, 500, 260));

    const HWND child = GetDlgItem(reference.get(), 21);
    RECT client;
    GetClientRect(reference.get(), &client);
    BvWndCenter(child, nullptr, nullptr, BV_CENTER_ON_PARENT | BV_CENTER_IN_CLIENT_AREA);
    EXPECT_EQ(middle_of(window_rect(child, reference.get())).y, client.bottom / 2);

    EXPECT_EQ(BvWindowPlacement(window.get(), nullptr, 1, BV_PLACEMENT_RESTORE), S_FALSE);
    EXPECT_EQ(BvWindowPlacement(window.get(), nullptr, 1, BV_PLACEMENT_RESTORE_OR_DEFAULT), S_OK);
    EXPECT_EQ(edges(window_rect(window.get())), edges(shrunk(screen, screen.right / 16, screen.bottom / 16)));
}

TEST_F(Windows, TheFolderBrowserSuitsTheShell)
{
    EXPECT_EQ(browser_style(0x0004'0046ULL << 32), 0U);
    EXPECT_EQ(browser_style(0x0004'0047ULL << 32), UINT{BIF_EDITBOX | BIF_VALIDATE});
    EXPECT_EQ(browser_style(BvGetDllVersion("shell32.dll")), UINT{BIF_NEWDIALOGSTYLE});
    EXPECT_EQ(BvGetDllVersion("kernel32.dll"), 0U);
    std::strcpy(out, R"(C:\dir\)");
    EXPECT_EQ(BvSelectDirectoryDlg(nullptr, "", out, 259), E_INVALIDARG);
    EXPECT_STREQ(out, R"(C:\dir)");
}

} // namespace
} // namespace wrapzo
