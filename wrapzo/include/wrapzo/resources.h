// Dialogs, menus and other resources through a language handle: from its enabled satellite module in the handle's
// language, or else from the program module.
#pragma once

#include "wrapzo/api.h"

#include <commctrl.h>

BV_BEGIN_DECLS

// Like the system's functions of these names.
HWND WINAPI BvCreateDialogParam(HBVLANG language, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM parameter);
HWND WINAPI BvCreateDialogIndirectParam(HBVLANG language, const DLGTEMPLATE* dialog, HWND parent, DLGPROC procedure,
                                        LPARAM parameter);
INT_PTR WINAPI BvDialogBoxParam(HBVLANG language, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM parameter);
INT_PTR WINAPI BvDialogBoxIndirectParam(HBVLANG language, const DLGTEMPLATE* dialog, HWND parent, DLGPROC procedure,
                                        LPARAM parameter);
HACCEL WINAPI BvLoadAccelerators(HBVLANG language, LPCSTR name);
HRSRC WINAPI BvFindResource(HBVLANG language, LPCSTR name, LPCSTR type);
HGLOBAL WINAPI BvLoadResource(HBVLANG language, HRSRC resource);
DWORD WINAPI BvSizeofResource(HBVLANG language, HRSRC resource);

// Measures a dialog by creating and destroying it. FALSE when it cannot be created.
BOOL WINAPI BvGetDialogSize(HBVLANG language, UINT id, DLGPROC procedure, LPARAM parameter, SIZE* size);

// A resource's bytes and, if `size` is given, their number. Null, with `size` untouched, when there is none.
const void* WINAPI BvLoadResourceCustom(HBVLANG language, LPCSTR name, LPCSTR type, DWORD* size);

// Pictures come from the program module alone; a null handle means the system's.
HBITMAP WINAPI BvLoadBitmap(HBVLANG language, LPCSTR name);
HICON WINAPI BvLoadIcon(HBVLANG language, LPCSTR name);
HANDLE WINAPI BvLoadImage(HBVLANG language, LPCSTR name, UINT type, int width, int height, UINT flags);
HIMAGELIST WINAPI BvImageList_LoadImage(HBVLANG language, LPCSTR name, int width, int grow, COLORREF mask, UINT type,
                                        UINT flags);

// The program module's cursor; with a null handle a system cursor (ids from 32512 on) or the kernel module's.
HCURSOR WINAPI BvLoadCursor(HBVLANG language, LPCSTR name);

// Loads a menu and takes a leading "^*" off the items of its pop-ups.
HMENU WINAPI BvLoadMenu(HBVLANG language, LPCSTR name);

// BvLoadMenu followed by BvCullMenu.
HMENU WINAPI BvLoadCulledMenu(HBVLANG language, LPCSTR name, const UINT* ids, int count, BOOL clean);

// Deletes the listed commands at any depth. The list ends at a 0 or after `count` ids (negative: 10000).
// With `clean` the result is that of BvCleanMenu, else FALSE.
BOOL WINAPI BvCullMenu(HMENU menu, const UINT* ids, int count, BOOL clean);

// Greys the commands of such a list.
void WINAPI BvGrayMenu(HMENU menu, const UINT* ids, int count);

// Removes empty pop-ups and needless separators. TRUE when nothing is left; the menu is then deleted from `parent`.
BOOL WINAPI BvCleanMenu(HMENU menu, HMENU parent, int position);

// Finds the menu that directly holds a command. `position` receives the place in `menu` of the pop-up that leads to
// it, and is untouched when `menu` holds the command itself.
BOOL WINAPI BvFindSubMenu(HMENU menu, UINT command, HMENU* holder, int* position);

// The same, returning the holder or null; `position` is -1 when no pop-up leads to the command.
HMENU WINAPI BvGetSubmenuByID(HMENU menu, UINT command, int* position);

// Expands the tokens in all item texts, at any depth. Returns the menu's number of items.
int WINAPI BvMenuReplaceTokens(HMENU menu);

BV_END_DECLS
