// Small services for windows and dialog controls, and dialog templates made from plain records.
#pragma once

#include "wrapzo/api.h"

BV_BEGIN_DECLS

// Brings a running instance's main window of this class to the front and returns it; null when there is none.
HWND WINAPI BvActivatePrevAppInstance(LPCSTR class_name);

// The client rectangle as it would be without scroll bars.
void WINAPI BvGetRealClientRect(HWND window, RECT* rect);

// A moveable copy of a global block, or null.
HGLOBAL WINAPI BvCopyHandle(HGLOBAL block);

// Register a window class, or unregister it if it is registered.
ATOM WINAPI BvRegisterClass(const WNDCLASSA* window_class);
BOOL WINAPI BvUnregisterClass(LPCSTR class_name, HINSTANCE instance);

// Initialises OLE unless that is done already, or with FALSE uninitialises it.
void WINAPI BvOleInit(BOOL start);

// Move or resize a control by an offset. FALSE when it does not exist.
BOOL WINAPI BvDlgDeltaControlMove(HWND dialog, int item, int dx, int dy);
BOOL WINAPI BvDlgDeltaControlSize(HWND dialog, int item, int dx, int dy);

// Enable or disable, show or hide, each listed control.
void WINAPI BvDlgEnableControls(HWND dialog, const UINT* items, int count, BOOL enable);
void WINAPI BvDlgShowControls(HWND dialog, const UINT* items, int count, BOOL show);

// The first checked button from `first` to `last`, else `fallback`.
int WINAPI BvDlgWhichRadioButton(HWND dialog, int first, int last, int fallback);

// Closes the dropped list of the combo box that has the focus; TRUE when there was one.
BOOL WINAPI BvDlgUndropComboBox(void);

// Whether a point, in screen or in the dialog's client coordinates, lies in a control.
BOOL WINAPI BvIsMouseInControl(HWND dialog, int item, int x, int y, BOOL client_coordinates);

// A toolbar that is ready to be given buttons.
HWND WINAPI BvCreateToolbarEmpty(HBVLANG language, HWND parent, DWORD style, UINT id);

// The total width and greatest height of a toolbar's visible buttons.
void WINAPI BvGetToolbarSize(HWND toolbar, SIZE* size);

// Give a control of a common dialog's hook panel the left and right edge of a control of the dialog itself (`main`
// null: the panel's parent), in the second form moved outward by `widening`. FALSE when a control does not exist.
BOOL WINAPI BvSetHorizHookControlPos(HWND hook, HWND main, int hook_item, int main_item);
BOOL WINAPI BvSetPosHookControl(HWND hook, HWND main, int main_item, int hook_item, int widening);

// Widens a hook panel that ends left of the dialog's right edge. FALSE on failure.
BOOL WINAPI BvLineupHookWithMainDialog(HWND hook, HWND main);

// Sends a font to a window's children; null means the default for the system's script. Always TRUE.
BOOL WINAPI BvSetDlgFont(HWND window, HFONT font);

// The same for edit and combo boxes only (null: the GUI font). Does nothing and gives FALSE on code page 1252.
BOOL WINAPI BvSetEditCtrlFont(HWND window, HFONT font);

// In these records a title, text or face may be a string id for BvGetString2, and a class or menu may be a number
// (both through MAKEINTRESOURCEA). A null face means MS Sans Serif at 8 points. Positions are in dialog units.
typedef struct BVDIALOG {
    DWORD style;
    DWORD extended_style;
    WORD item_count;
    short x, y, width, height;
    WORD menu;
    WORD window_class;
    LPCSTR title;
    WORD point_size;
    LPCSTR face;
} BVDIALOG;

typedef struct BVDIALOGITEM {
    DWORD style;
    DWORD extended_style;
    short x, y, width, height;
    WORD id;
    LPCSTR window_class;
    LPCSTR text;
} BVDIALOGITEM;

typedef struct BVDIALOGEX {
    DWORD help_id;
    DWORD extended_style;
    DWORD style;
    WORD item_count;
    short x, y, width, height;
    LPCSTR menu;
    LPCSTR window_class;
    LPCSTR title;
    WORD point_size;
    WORD weight;
    BYTE italic;
    BYTE charset;
    LPCSTR face;
} BVDIALOGEX;

typedef struct BVDIALOGITEMEX {
    DWORD help_id;
    DWORD extended_style;
    DWORD style;
    short x, y, width, height;
    DWORD id; // only the low 16 bits count
    LPCSTR window_class;
    LPCSTR text;
    WORD data_bytes;
    const void* data;
} BVDIALOGITEMEX;

// Build a plain or an extended template of at most 256 items; free it with GlobalFree. Null when memory ran out.
DLGTEMPLATE* WINAPI BvCreateDialogTemplate(HBVLANG language, const BVDIALOG* dialog, const BVDIALOGITEM* items);
DLGTEMPLATE* WINAPI BvCreateDialogTemplateEx(HBVLANG language, const BVDIALOGEX* dialog, const BVDIALOGITEMEX* items,
                                             DWORD* size);

// Finds a dialog resource and returns its size; 0 and null when there is none.
DWORD WINAPI BvDialogTemplateFromRCID(HBVLANG language, LPCSTR name, const DLGTEMPLATE** out);

// Reads a template of either form into one block, to be freed with GlobalFree: a BVDIALOGEX, its items, and their
// texts. Returns the size of the records; 0 for a damaged template or when memory ran out.
DWORD WINAPI BvMapDialogTemplate(const DLGTEMPLATE* dialog, DWORD bytes, BVDIALOGEX** out);

BV_END_DECLS
