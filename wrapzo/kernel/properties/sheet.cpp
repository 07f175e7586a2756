// The file-properties sheet and its one page.
#include "wrapzo/file_properties.h"

#include "kernel/controls.h"
#include "kernel/geometry.h"
#include "kernel/properties/description.h"
#include "kernel/startup.h"
#include "wrapzo/language.h"

#include <algorithm>
#include <commctrl.h>
#include <cstring>

namespace wrapzo {
namespace {

constexpr int caption_chars = 128;

struct Page {
    tPBVFILEPROPINFO info;
    bool ready; // from then on, changes to the text are the user's
};

// There is nothing to cancel, so OK takes that button's place.
void leave_only_ok(HWND sheet)
{
    // The sheet itself is not shown yet, so only the button's own style tells.
    const HWND cancel = GetDlgItem(sheet, IDCANCEL);
    if (!(GetWindowLongA(cancel, GWL_STYLE) & WS_VISIBLE))
        return;
    ShowWindow(cancel, SW_HIDE);
    move_on_screen(GetDlgItem(sheet, IDOK), window_rect(cancel));
    SetWindowLongA(sheet, GWL_EXSTYLE, GetWindowLongA(sheet, GWL_EXSTYLE) & ~WS_EX_CONTEXTHELP);
}

void start_page(HWND window, Page& page)
{
    center_on_owner(GetParent(window));
    describe_file(GetDlgItem(window, BV_FILEPROP_TEXT_ITEM), page.info);
    leave_only_ok(GetParent(window));
    page.ready = true;
}

INT_PTR CALLBACK page_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<const PROPSHEETPAGEA*>(lparam)->lParam);
        start_page(window, *window_state<Page>(window));
        return TRUE;
    }
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lparam)->code == PSN_APPLY) {
        SetWindowLongPtrA(window, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    }
    const Page* const page = window_state<Page>(window);
    if (message == WM_COMMAND && HIWORD(wparam) == EN_CHANGE && page && page->ready)
        SendMessageA(GetParent(window), PSM_CHANGED, reinterpret_cast<WPARAM>(window), 0);
    return FALSE;
}

} // namespace
} // namespace wrapzo

using namespace wrapzo;

int WINAPI BvFileProperties(HWND owner, const tPBVFILEPROPINFO* info, int info_bytes)
{
    Page page = {};
    std::memcpy(&page.info, info, std::clamp<int>(info_bytes, 0, sizeof page.info));
    static const WORD page_template = LOWORD(page.info.page_template);
    if (page.info.page_mask != 0 && !(page.info.page_mask & BV_FILEPROP_PAGE_GENERAL))
        return 0;

    PROPSHEETPAGEA description = {PROPSHEETPAGEA_V2_SIZE, 0, BvLang_InstFromLang(kernel_state().language)};
    description.pszTemplate = MAKEINTRESOURCEA(page_template);
    description.pfnDlgProc = page_procedure;
    description.lParam = reinterpret_cast<LPARAM>(&page);
    HPROPSHEETPAGE created = CreatePropertySheetPageA(&description);
    if (!created)
        return 0;

    const FixedText<caption_chars> caption(or_empty(page.info.caption));
    PROPSHEETHEADERA sheet = {sizeof sheet, PSH_NOAPPLYNOW, owner, kernel_state().program};
    sheet.pszCaption = caption.c_str();
    sheet.nPages = 1;
    sheet.phpage = &created;
    PropertySheetA(&sheet);
    return 0;
}
