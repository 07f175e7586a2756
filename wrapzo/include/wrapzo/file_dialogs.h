// Choosing a file or a folder.
#pragma once

#include "wrapzo/api.h"

BV_BEGIN_DECLS

// Shows the open dialog with the OFN_ flags given. `path` holds the initial path and receives the chosen one, and the
// optional `filter_index` likewise. E_FAIL, with both unchanged, when the user cancels or the dialog fails.
HRESULT WINAPI BvSelectFileDlgEx(HWND owner, LPCSTR title, LPSTR path, int path_chars, LPCSTR filter,
                                 DWORD* filter_index, HBVMETRIC unused_metric, DWORD help_context, LPCSTR help_file,
                                 DWORD unused, BOOL show_file_types, DWORD flags);

// The same for a file that must exist, and for one that is to be written.
HRESULT WINAPI BvSelectFileDlg(HWND owner, LPCSTR title, LPSTR path, int path_chars, LPCSTR filter, DWORD* filter_index,
                               HBVMETRIC unused_metric, DWORD help_context, LPCSTR help_file, DWORD unused,
                               BOOL show_file_types);
HRESULT WINAPI BvGetFileNameForWriteDlg(HWND owner, LPCSTR title, LPSTR path, int path_chars, LPCSTR filter,
                                        DWORD* filter_index, HBVMETRIC unused_metric, DWORD help_context,
                                        LPCSTR help_file, DWORD unused, BOOL show_file_types);

// Shows the folder browser, opened on `folder` or on the current directory, and writes the choice with a closing
// backslash. BV_E_CANCELLED when the user cancels; E_INVALIDARG for a buffer of fewer than MAX_PATH characters.
HRESULT WINAPI BvSelectDirectoryDlgEx(HWND owner, LPCSTR title, LPSTR folder, int folder_chars, BOOL start_at_folder,
                                      BOOL desktop_root);
HRESULT WINAPI BvSelectDirectoryDlg(HWND owner, LPCSTR title, LPSTR folder, int folder_chars);

// What a DLL's DllGetVersion reports, as major << 48 | minor << 32; 0 on failure.
ULONGLONG WINAPI BvGetDllVersion(LPCSTR name);

// Writes the free space on the path's drive as "12.5 Megabytes", in at most 64 characters.
void WINAPI BvFormatDiskFreeSpace(LPCSTR path, LPSTR out);

BV_END_DECLS
