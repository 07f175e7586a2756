// Small services for windows and dialog controls.
#include "wrapzo/dialogs.h"

#include "kernel/controls.h"
#include "kernel/fonts.h"
#include "kernel/geometry.h"
#include "kernel/handles.h"
#include "wrapzo/language.h"

#include <algorithm>
#include <commctrl.h>
#include <cstring>

namespace wrapzo {
namespace {

constexpr UINT western_code_page = 1252;

HWND dialog_of(HWND hook, HWND main)
{
    return main ? main : GetParent(hook);
}

template <typename Predicate>
void send_font(HWND window, HGDIOBJ font, Predicate wants_it)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (wants_it(child))
            SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
}

} // namespace

bool has_class(HWND window, const char* class_name)
{
    char name[MAX_PATH];
    return GetClassNameA(window, name, sizeof name) > 0 && lstrcmpiA(name, class_name) == 0;
}

} // namespace wrapzo

using namespace wrapzo;

HWND WINAPI BvActivatePrevAppInstance(LPCSTR class_name)
{
    const HWND main = FindWindowA(class_name, nullptr);
    if (!main)
        return nullptr;
    const HWND popup = GetLastActivePopup(main);
    if (IsIconic(popup)) {
        ShowWindow(popup, SW_RESTORE);
    } else {
        BringWindowToTop(main);
        SetForegroundWindow(popup);
    }
    return main;
}

void WINAPI BvGetRealClientRect(HWND window, RECT* rect)
{
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    GetClientRect(window, rect);
    if (style & WS_HSCROLL)
        rect->bottom += GetSystemMetrics(SM_CYHSCROLL);
    if (style & WS_VSCROLL)
        rect->right += GetSystemMetrics(SM_CXVSCROLL);
}

HGLOBAL WINAPI BvCopyHandle(HGLOBAL block)
{
    const void* const source = block ? GlobalLock(block) : nullptr;
    if (!source)
        return nullptr;
    const SIZE_T bytes = GlobalSize(block);
    const HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (copy) {
        std::memcpy(GlobalLock(copy), source, bytes);
        GlobalUnlock(copy);
    }
    GlobalUnlock(block);
    return copy;
}

ATOM WINAPI BvRegisterClass(const WNDCLASSA* window_class)
{
    return RegisterClassA(window_class);
}

BOOL WINAPI BvUnregisterClass(LPCSTR class_name, HINSTANCE instance)
{
    WNDCLASSA registered;
    return class_name && GetClassInfoA(instance, class_name, &registered) && UnregisterClassA(class_name, instance);
}

void WINAPI BvOleInit(BOOL start)
{
    static bool initialized = false;
    if (start) {
        initialized = initialized || SUCCEEDED(OleInitialize(nullptr));
    } else if (initialized) {
        OleUninitialize();
        initialized = false;
    }
}

BOOL WINAPI BvDlgDeltaControlMove(HWND dialog, int item, int dx, int dy)
{
    const HWND control = GetDlgItem(dialog, item);
    const RECT rect = window_rect(control, dialog);
    return control && move_window(control, rect.left + dx, rect.top + dy);
}

BOOL WINAPI BvDlgDeltaControlSize(HWND dialog, int item, int dx, int dy)
{
    const HWND control = GetDlgItem(dialog, item);
    const RECT rect = window_rect(control);
    return control && resize_window(control, width_of(rect) + dx, height_of(rect) + dy);
}

void WINAPI BvDlgEnableControls(HWND dialog, const UINT* items, int count, BOOL enable)
{
    for (int index = 0; index < count; ++index)
        EnableWindow(GetDlgItem(dialog, items[index]), enable);
}

void WINAPI BvDlgShowControls(HWND dialog, const UINT* items, int count, BOOL show)
{
    for (int index = 0; index < count; ++index)
        ShowWindow(GetDlgItem(dialog, items[index]), show ? SW_SHOWNA : SW_HIDE);
}

int WINAPI BvDlgWhichRadioButton(HWND dialog, int first, int last, int fallback)
{
    for (int item = first; item <= last; ++item) {
        if (IsDlgButtonChecked(dialog, item))
            return item;
    }
    return fallback;
}

BOOL WINAPI BvDlgUndropComboBox(void)
{
    HWND box = GetFocus();
    if (has_class(box, WC_EDITA))
        box = GetParent(box);
    if (!has_class(box, WC_COMBOBOXA) || !SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0))
        return FALSE;
    SendMessageA(box, CB_SHOWDROPDOWN, FALSE, 0);
    return TRUE;
}

BOOL WINAPI BvIsMouseInControl(HWND dialog, int item, int x, int y, BOOL client_coordinates)
{
    const RECT rect = window_rect(GetDlgItem(dialog, item), client_coordinates ? dialog : nullptr);
    return PtInRect(&rect, {x, y});
}

HWND WINAPI BvCreateToolbarEmpty(HBVLANG language, HWND parent, DWORD style, UINT id)
{
    InitCommonControls();
    const HWND toolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr, style, 0, 0, 0, 0, parent,
                                         reinterpret_cast<HMENU>(id), BvLang_InstFromLang(language), nullptr);
    if (toolbar)
        SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    return toolbar;
}

void WINAPI BvGetToolbarSize(HWND toolbar, SIZE* size)
{
    *size = {};
    const int count = send_message(toolbar, TB_BUTTONCOUNT, 0, nullptr);
    for (int index = 0; index < count; ++index) {
        TBBUTTON button = {};
        RECT rect = {};
        send_message(toolbar, TB_GETBUTTON, index, &button);
        if (!(button.fsState & TBSTATE_HIDDEN) && send_message(toolbar, TB_GETITEMRECT, index, &rect))
            *size = {size->cx + width_of(rect), std::max<LONG>(size->cy, height_of(rect))};
    }
}

BOOL WINAPI BvSetHorizHookControlPos(HWND hook, HWND main, int hook_item, int main_item)
{
    return BvSetPosHookControl(hook, main, main_item, hook_item, 0);
}

BOOL WINAPI BvSetPosHookControl(HWND hook, HWND main, int main_item, int hook_item, int widening)
{
    const HWND control = GetDlgItem(hook, hook_item);
    const HWND model = GetDlgItem(dialog_of(hook, main), main_item);
    if (!control || !model)
        return FALSE;
    const RECT own = window_rect(control, hook);
    const RECT columns = shrunk(window_rect(model, hook), -widening, 0);
    return move_window(control, columns.left, own.top) && resize_window(control, width_of(columns), height_of(own));
}

BOOL WINAPI BvLineupHookWithMainDialog(HWND hook, HWND main)
{
    const RECT panel = window_rect(hook);
    const LONG right = window_rect(dialog_of(hook, main)).right;
    return panel.right >= right ? IsWindow(hook) : resize_window(hook, right - panel.left, height_of(panel));
}

BOOL WINAPI BvSetDlgFont(HWND window, HFONT font)
{
    HGDIOBJ chosen = font;
    if (!chosen)
        chosen = GetSystemMetrics(SM_DBCSENABLED) ? double_byte_dialog_font() : GetStockObject(DEFAULT_GUI_FONT);
    send_font(window, chosen, [](HWND) { return true; });
    return TRUE;
}

BOOL WINAPI BvSetEditCtrlFont(HWND window, HFONT font)
{
    if (GetACP() == western_code_page)
        return FALSE;
    send_font(window, font ? font : GetStockObject(DEFAULT_GUI_FONT),
              [](HWND child) { return has_class(child, WC_EDITA) || has_class(child, WC_COMBOBOXA); });
    return TRUE;
}
