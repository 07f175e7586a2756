// What all the wizard's dialogs need.
#pragma once

#include <string>

#include <windows.h>

namespace vemsetup {

// The desktop without the task bar.
RECT work_area();

// Where a window's top left corner must be for it to stand in the middle of the work area.
POINT centred_position(HWND window);

void move_window(HWND window, POINT position);

void set_text(HWND dialog, int control, const std::string& text);
std::string get_text(HWND dialog, int control);

// Makes a button the dialog's default and gives it the focus, so that Enter presses it.
void focus_button(HWND dialog, int button);

// Runs a modal dialog whose procedure finds `state` through dialog_state. Answers what it ended with, or 0 or -1 when
// it cannot be shown.
INT_PTR run_dialog(HWND owner, int resource, DLGPROC procedure, void* state);

// The state that run_dialog was given; null before WM_INITDIALOG. Also centres the dialog when that message arrives.
template <typename State>
State* dialog_state(HWND dialog, UINT message, LPARAM lparam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        move_window(dialog, centred_position(dialog));
    }
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

} // namespace vemsetup
