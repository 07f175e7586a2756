// Message boxes and formatted window texts. Formats are those of BvPrintF; results are cut to 2047 characters.
// A null owner means the last active pop-up of the application window.
#pragma once

#include "wrapzo/api.h"

BV_BEGIN_DECLS

#define BV_NO_OWNER ((HWND) - 1)

// What the kernel's own box adds to the MB_ types and their answers.
#define BV_MB_YESALLNOCANCEL 10
#define BV_MB_YESNODELETE 11
#define BV_MB_YESNONOALLCANCEL 12
#define BV_MB_YESALLNOALLCANCEL 13
#define BV_MB_CHECKBOX 0x1000
#define BV_MB_DETAILS 0xC000
#define BV_IDYESTOALL 100
#define BV_IDDELETE 101
#define BV_IDNOTOALL 102

// Answers a box in the user's place, or returns -1 to have it shown.
typedef int(WINAPI* BVMSGBOXHOOK)(void* data, HWND owner, LPCSTR text, LPCSTR caption, UINT type);
typedef void(WINAPI* BVMSGBOXLOG)(LPCSTR text);

// Records the application's window and caption (cut to 127 characters) and the calling thread, and removes the hook.
BOOL WINAPI BvMsgBoxSetAppData(HINSTANCE instance, HWND window, LPCSTR caption);

// Installs the hook. FALSE on any thread but the recorded one.
BOOL WINAPI BvMsgBoxSetHook(BVMSGBOXHOOK hook, void* data);

// Installs a hook that logs each text and answers with the default button, or with 0 on another thread.
BOOL WINAPI BvMsgBoxSetNoUIHook(BVMSGBOXLOG log);

// The system's box, centred on its owner. A null caption means the application's.
int WINAPI BvMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// The same with a formatted text, or with a format taken from the string resources or else the built-in tables.
int BvMsgBox(HWND owner, UINT type, LPCSTR format, ...);
int BvMsgBoxId(HBVLANG language, HWND owner, UINT type, UINT id, ...);

// The kernel's own box. A null `check_text` means "Do not show this message again."; `check_state` is read and
// written. They answer 0 when the type asks for details or for a check box that the arguments do not supply.
int BvMsgBox_Custom(HWND owner, UINT type, LPCSTR details, LPCSTR format, ...);
int BvMsgBox_CustomEx(HWND owner, UINT type, LPCSTR details, LPCSTR check_text, int* check_state, LPCSTR format, ...);

// Set a formatted text and return its length; 0 on failure.
int BvSetWindowText(HWND window, LPCSTR format, ...);
int BvSetWindowTextId(HBVLANG language, HWND window, UINT id, ...);
int BvSetDlgItemText(HWND dialog, int item, LPCSTR format, ...);
int BvSetDlgItemTextId(HBVLANG language, HWND dialog, int item, UINT id, ...);

// Appends a line to a multi-line edit control and returns its length. A format that begins with "~" leaves the line
// open; a null one empties the control.
int BvMEditPrintF(HWND edit, LPCSTR format, ...);

// Formats with the numbered inserts ("%1") of FormatMessage. Returns the length, 0 on failure.
int BvComposeStr(LPSTR buffer, int buffer_chars, LPCSTR format, ...);

BV_END_DECLS
