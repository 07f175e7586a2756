#include "kernel/help.h"

#include "kernel/controls.h"
#include "kernel/files.h"
#include "kernel/handles.h"

#include <commctrl.h>
#include <htmlhelp.h>

namespace wrapzo {
namespace {

constexpr std::string_view popup_topics = "::/Popup.txt";

char stored_files[BV_HELP_HTML + 1][MAX_PATH];

bool is_kind(int kind)
{
    return kind == BV_HELP_WINHELP || kind == BV_HELP_HTML;
}

// Empty when there is nothing to open.
const char* file_for(int kind, const char* given)
{
    if (!is_kind(kind))
        return "";
    return given ? given : stored_files[kind];
}

// Only the system folder is searched: the program's own may be a download folder.
decltype(HelpViewers::html_help) load_html_help()
{
    char folder[MAX_PATH] = "";
    Path path;
    if (GetSystemDirectoryA(folder, sizeof folder) == 0 || append_folder(path, folder).append("HHCTRL.OCX").was_cut())
        return nullptr;
    OwnedModule library(LoadLibraryA(path.c_str()));
    auto* const entry = find_function<decltype(HtmlHelpA)>(library.get(), "HtmlHelpA");
    if (entry)
        static_cast<void>(library.release());
    return entry;
}

HWND WINAPI system_html_help(HWND window, LPCSTR file, UINT command, DWORD_PTR data)
{
    static decltype(HelpViewers::html_help) entry = nullptr;
    if (!entry)
        entry = load_html_help();
    return entry ? entry(window, file, command, data) : nullptr;
}

DWORD help_id_of(int control, const DWORD* ids, DWORD fallback)
{
    for (; ids && ids[0] != 0; ids += 2) {
        if (ids[0] == static_cast<DWORD>(control))
            return ids[1];
    }
    return fallback;
}

HWND show_html_popup(HWND window, const char* file, DWORD help_id)
{
    FixedText<MAX_PATH + popup_topics.size()> topics(file);
    if (topics.append(popup_topics).was_cut())
        return nullptr;
    HH_POPUP popup = {sizeof popup, nullptr,     help_id,          nullptr,          {},
                      CLR_INVALID,  CLR_INVALID, {-1, -1, -1, -1}, "MS Shell Dlg, 8"};
    GetCursorPos(&popup.pt);
    const HWND shown =
        help_viewers.html_help(window, topics.c_str(), HH_DISPLAY_TEXT_POPUP, reinterpret_cast<DWORD_PTR>(&popup));
    SetFocus(window);
    return shown;
}

} // namespace

HelpViewers help_viewers = {WinHelpA, system_html_help};

} // namespace wrapzo

using namespace wrapzo;

void WINAPI BvHelp_SetHelpFilePath(int kind, LPCSTR path)
{
    if (is_kind(kind))
        copy_text(stored_files[kind], MAX_PATH, or_empty(path));
}

void WINAPI BvHelp_GetHelpFilePath(int kind, LPSTR out, int out_chars)
{
    copy_text(out, out_chars, file_for(kind, nullptr));
}

LRESULT WINAPI BvHelp_ContextHelp(int kind, HWND window, DWORD data, UINT command, LPCSTR file)
{
    file = file_for(kind, file);
    if (*file == '\0')
        return 0;
    if (kind == BV_HELP_WINHELP) {
        const bool nothing_to_close = (command == 0 || command == HELP_QUIT) && !BvDoesFileExist(file);
        return nothing_to_close ? 0 : help_viewers.win_help(window, file, command, data);
    }
    const HWND shown = help_viewers.html_help(GetDesktopWindow(), file, command, data);
    if (shown)
        BringWindowToTop(shown);
    return reinterpret_cast<LRESULT>(shown);
}

LRESULT WINAPI BvHelp_ContextPopupHelp(int kind, HWND window, DWORD data, int control, const DWORD* ids, LPCSTR file)
{
    file = file_for(kind, file);
    if (*file == '\0')
        return 0;
    if (kind == BV_HELP_WINHELP && !ids)
        return help_viewers.win_help(window, file, HELP_QUIT, 0);
    const DWORD help_id = control == 0 || control == -1 ? 0 : help_id_of(control, ids, data);
    if (help_id == 0)
        return 0;
    if (kind == BV_HELP_WINHELP)
        return help_viewers.win_help(window, file, HELP_CONTEXTPOPUP, help_id);
    return reinterpret_cast<LRESULT>(show_html_popup(window, file, help_id));
}

BOOL WINAPI BvHelp_HitTestToolbar(HWND toolbar, HELPINFO* info)
{
    POINT point = info->MousePos;
    ScreenToClient(toolbar, &point);
    const int count = send_message(toolbar, TB_BUTTONCOUNT, 0, nullptr);
    for (int index = 0; index < count; ++index) {
        RECT rect;
        if (!send_message(toolbar, TB_GETITEMRECT, index, &rect) || !PtInRect(&rect, point))
            continue;
        TBBUTTON button = {};
        send_message(toolbar, TB_GETBUTTON, index, &button);
        if (button.idCommand != 0)
            info->iCtrlId = button.idCommand;
        return button.idCommand != 0;
    }
    return FALSE;
}
