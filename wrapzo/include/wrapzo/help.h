// Finding and opening help files. A module's help file has its name; a variant for the kernel's language
// (AppDEU.chm, else AppDE*.chm) is preferred.
#pragma once

#include "wrapzo/api.h"

BV_BEGIN_DECLS

#define BV_HELP_WINHELP 0
#define BV_HELP_HTML 1

// The path in the shared help folder that the registry names. FALSE, with nothing written, when there is no such
// folder or the path does not fit.
BOOL WINAPI BvHelp_CreateSharedHelpFilePath(int kind, HINSTANCE module, LPSTR out, int out_chars);

// The path beside the module, or else beside the program. TRUE when that file exists.
BOOL WINAPI BvHelp_CreateUnsharedHelpFilePath(int kind, HINSTANCE module, LPSTR out, int out_chars);

// The path beside the module. TRUE when it names a language variant.
BOOL WINAPI BvHelp_CreateHelpFilePath(int kind, HINSTANCE module, LPSTR out, int out_chars);

// The shared path when there is one, else the one beside the module.
BOOL WINAPI BvHelp_CreateHelpFilePathEX(int kind, HINSTANCE module, LPSTR out, int out_chars);

// The shared or unshared path whose file exists. FALSE and an empty path when neither does.
BOOL WINAPI BvHelp_CreatePluginHelpFilePath(int kind, HINSTANCE module, LPSTR out, int out_chars, BOOL prefer_shared);

// The process's help file of each kind, used whenever a function is given none.
void WINAPI BvHelp_SetHelpFilePath(int kind, LPCSTR path);
void WINAPI BvHelp_GetHelpFilePath(int kind, LPSTR out, int out_chars);

// Passes a command to WinHelp or HTML Help and returns its result or window; 0 when nothing was opened.
LRESULT WINAPI BvHelp_ContextHelp(int kind, HWND window, DWORD data, UINT command, LPCSTR file);

// Shows a control's pop-up help. `ids` holds pairs of control id and help id and ends at a control id of 0; `data` is
// the help id of a control that is not listed. WinHelp without `ids` is closed instead.
LRESULT WINAPI BvHelp_ContextPopupHelp(int kind, HWND window, DWORD data, int control, const DWORD* ids, LPCSTR file);

// Puts the command of the toolbar button under the help point into the record. FALSE when there is none.
BOOL WINAPI BvHelp_HitTestToolbar(HWND toolbar, HELPINFO* info);

BV_END_DECLS
