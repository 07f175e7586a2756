#include "kernel/file_dialogs.h"

#include "kernel/controls.h"
#include "kernel/files.h"
#include "kernel/handles.h"
#include "kernel/kernel_strings.h"
#include "kernel/startup.h"
#include "wrapzo/dialogs.h"
#include "wrapzo/help.h"
#include "wrapzo/messages.h"
#include "wrapzo/paths.h"

#include <algorithm>
#include <dlgs.h>
#include <shlobj.h>
#include <shlwapi.h>

namespace wrapzo {
namespace {

constexpr DWORD common_flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
constexpr int folder_item = 328;
constexpr int free_space_item = 334;

struct FileHook {
    DWORD help_context;
    const char* help_file;
    bool show_file_types;
};

void hide_controls(HWND dialog, const FileHook& settings)
{
    constexpr UINT items[] = {lst1, stc2, cmb1};
    BvDlgShowControls(dialog, items, settings.show_file_types ? 1 : std::size(items), FALSE);
}

void show_folder(HWND hook)
{
    char path[MAX_PATH] = "";
    const LRESULT needed = send_message(GetParent(hook), CDM_GETFILEPATH, sizeof path, path);
    if (needed <= 0 || needed > MAX_PATH)
        *path = '\0';
    if (!is_folder(path))
        *BvGetFileNamePtrA(path) = '\0';
    char free_space[size_text_chars];
    BvFormatDiskFreeSpace(path, free_space);
    SetDlgItemTextA(GetParent(hook), folder_item, path);
    SetDlgItemTextA(hook, free_space_item, free_space);
}

bool notify_file_hook(HWND hook, const FileHook& settings, UINT code)
{
    if (code == CDN_INITDONE)
        center_on_owner(GetParent(hook));
    else if (code == CDN_FOLDERCHANGE)
        show_folder(hook);
    else if (code == CDN_HELP)
        BvHelp_ContextHelp(BV_HELP_WINHELP, hook, settings.help_context, HELP_CONTEXT, settings.help_file);
    return code == CDN_HELP;
}

UINT_PTR CALLBACK file_hook(HWND hook, UINT message, WPARAM, LPARAM lparam)
{
    if (message == WM_INITDIALOG)
        SetWindowLongPtrA(hook, GWLP_USERDATA, reinterpret_cast<const OPENFILENAMEA*>(lparam)->lCustData);
    const FileHook* const settings = window_state<FileHook>(hook);
    if (!settings)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        hide_controls(GetParent(hook), *settings);
        return TRUE;
    case WM_NOTIFY:
        return notify_file_hook(hook, *settings, reinterpret_cast<const NMHDR*>(lparam)->code);
    case WM_HELP:
        return reinterpret_cast<const HELPINFO*>(lparam)->iCtrlId != IDHELP;
    case WM_DESTROY:
        BvHelp_ContextHelp(BV_HELP_WINHELP, hook, 0, HELP_QUIT, settings->help_file);
        return FALSE;
    default:
        return FALSE;
    }
}

void select_first_folder(HWND browser, const char* folder)
{
    char current[MAX_PATH];
    if (!folder) {
        const DWORD length = GetCurrentDirectoryA(sizeof current, current);
        if (length == 0 || length >= sizeof current)
            return;
    }
    send_message(browser, BFFM_SETSELECTIONA, TRUE, folder ? folder : current);
}

void show_selection(HWND browser, const ITEMIDLIST* selection)
{
    char path[MAX_PATH];
    const bool has_path = SHGetPathFromIDListA(selection, path);
    if (has_path)
        send_message(browser, BFFM_SETSTATUSTEXTA, 0, path);
    SendMessageA(browser, BFFM_ENABLEOK, 0, has_path);
}

int CALLBACK folder_callback(HWND browser, UINT message, LPARAM lparam, LPARAM first_folder)
{
    if (message == BFFM_INITIALIZED)
        select_first_folder(browser, reinterpret_cast<const char*>(first_folder));
    else if (message == BFFM_SELCHANGED)
        show_selection(browser, reinterpret_cast<const ITEMIDLIST*>(lparam));
    else if (message == BFFM_VALIDATEFAILEDA)
        BvMsgBox(browser, MB_ICONHAND, kernel_text(Text::invalid_path), lparam);
    return message == BFFM_VALIDATEFAILEDA; // which keeps the browser open
}

using ItemList = Owned<ITEMIDLIST*, CoTaskMemFree>;

HRESULT browse(BROWSEINFOA info, int root_folder, char* folder, int folder_chars)
{
    ITEMIDLIST* root_items = nullptr;
    if (const HRESULT result = SHGetSpecialFolderLocation(info.hwndOwner, root_folder, &root_items); FAILED(result))
        return result;
    const ItemList root(root_items);
    info.pidlRoot = root.get();

    info.ulFlags = BIF_RETURNONLYFSDIRS | browser_style(BvGetDllVersion("Shell32.dll"));
    if ((info.ulFlags & BIF_NEWDIALOGSTYLE) && FAILED(OleInitialize(nullptr)))
        info.ulFlags &= ~BIF_NEWDIALOGSTYLE;
    const ItemList chosen(SHBrowseForFolderA(&info));
    if (info.ulFlags & BIF_NEWDIALOGSTYLE)
        OleUninitialize();

    if (!chosen)
        return BV_E_CANCELLED;
    if (SHGetPathFromIDListA(chosen.get(), folder) && BvAddSlashToPathName(folder, folder_chars) > 0)
        return S_OK;
    *folder = '\0';
    return E_FAIL;
}

} // namespace

UINT browser_style(ULONGLONG shell_version)
{
    if (shell_version >= MAKEDLLVERULL(5, 0, 0, 0))
        return BIF_NEWDIALOGSTYLE;
    return shell_version >= MAKEDLLVERULL(4, 71, 0, 0) ? BIF_EDITBOX | BIF_VALIDATE : 0;
}

} // namespace wrapzo

using namespace wrapzo;

HRESULT WINAPI BvSelectFileDlgEx(HWND owner, LPCSTR title, LPSTR path, int path_chars, LPCSTR filter,
                                 DWORD* filter_index, HBVMETRIC, DWORD help_context, LPCSTR help_file, DWORD,
                                 BOOL show_file_types, DWORD flags)
{
    if (!path || path_chars < 1)
        return E_FAIL;
    const int file_chars = std::min(path_chars, MAX_PATH);
    char file[MAX_PATH];
    copy_text(file, file_chars, {path, strnlen(path, file_chars)});
    const Path folder({file, BvGetFileNamePtrA(file)});
    copy_text(file, file_chars, BvGetFileNamePtrA(file));

    const FileHook settings = {help_context, help_file, show_file_types != FALSE};
    OPENFILENAMEA dialog = {OPENFILENAME_SIZE_VERSION_400A, owner, kernel_state().program, filter};
    dialog.nFilterIndex = filter_index ? *filter_index : 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = file_chars;
    dialog.lpstrInitialDir = folder.c_str();
    dialog.lpstrTitle = title;
    dialog.Flags = flags;
    dialog.lCustData = reinterpret_cast<LPARAM>(&settings);
    dialog.lpfnHook = file_hook;
    if (!GetOpenFileNameA(&dialog))
        return E_FAIL;
    store_optional(filter_index, dialog.nFilterIndex);
    copy_text(path, path_chars, file);
    return S_OK;
}

HRESULT WINAPI BvSelectFileDlg(HWND owner, LPCSTR title, LPSTR path, int path_chars, LPCSTR filter, DWORD* filter_index,
                               HBVMETRIC unused_metric, DWORD help_context, LPCSTR help_file, DWORD unused,
                               BOOL show_file_types)
{
    return BvSelectFileDlgEx(owner, title, path, path_chars, filter, filter_index, unused_metric, help_context,
                             help_file, unused, show_file_types, common_flags | OFN_ENABLESIZING | OFN_FILEMUSTEXIST);
}

HRESULT WINAPI BvGetFileNameForWriteDlg(HWND owner, LPCSTR title, LPSTR path, int path_chars, LPCSTR filter,
                                        DWORD* filter_index, HBVMETRIC unused_metric, DWORD help_context,
                                        LPCSTR help_file, DWORD unused, BOOL show_file_types)
{
    return BvSelectFileDlgEx(owner, title, path, path_chars, filter, filter_index, unused_metric, help_context,
                             help_file, unused, show_file_types, common_flags | OFN_OVERWRITEPROMPT);
}

HRESULT WINAPI BvSelectDirectoryDlgEx(HWND owner, LPCSTR title, LPSTR folder, int folder_chars, BOOL start_at_folder,
                                      BOOL desktop_root)
{
    BvRemoveSlashFromPathNameEnd(folder, folder_chars);
    if (folder_chars < MAX_PATH)
        return E_INVALIDARG;
    if (const HRESULT result = CoInitialize(nullptr); FAILED(result))
        return result;
    const BROWSEINFOA info = {owner,
                              nullptr,
                              nullptr,
                              title,
                              0,
                              folder_callback,
                              reinterpret_cast<LPARAM>(start_at_folder ? folder : nullptr)};
    const HRESULT result = browse(info, desktop_root ? CSIDL_DESKTOP : CSIDL_DRIVES, folder, folder_chars);
    CoUninitialize();
    return result;
}

HRESULT WINAPI BvSelectDirectoryDlg(HWND owner, LPCSTR title, LPSTR folder, int folder_chars)
{
    return BvSelectDirectoryDlgEx(owner, title, folder, folder_chars, FALSE, FALSE);
}

ULONGLONG WINAPI BvGetDllVersion(LPCSTR name)
{
    const OwnedModule module(LoadLibraryA(name));
    auto* const get_version = find_function<std::remove_pointer_t<DLLGETVERSIONPROC>>(module.get(), "DllGetVersion");
    DLLVERSIONINFO info = {sizeof info};
    if (!get_version || FAILED(get_version(&info)))
        return 0;
    return MAKEDLLVERULL(info.dwMajorVersion, info.dwMinorVersion, 0, 0);
}
