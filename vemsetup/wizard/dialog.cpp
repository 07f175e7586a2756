#include "wizard/dialog.h"

#include <algorithm>

namespace vemsetup {

RECT work_area()
{
    RECT area{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

POINT centred_position(HWND window)
{
    const RECT area = work_area();
    RECT own{};
    GetWindowRect(window, &own);
    return {std::max(0L, area.left + (area.right - area.left - (own.right - own.left)) / 2),
            std::max(0L, area.top + (area.bottom - area.top - (own.bottom - own.top)) / 2)};
}

void move_window(HWND window, POINT position)
{
    SetWindowPos(window, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void set_text(HWND dialog, int control, const std::string& text)
{
    SetDlgItemTextA(dialog, control, text.c_str());
}

std::string get_text(HWND dialog, int control)
{
    std::string text(GetWindowTextLengthA(GetDlgItem(dialog, control)) + 1, '\0');
    text.resize(GetDlgItemTextA(dialog, control, text.data(), static_cast<int>(text.size())));
    return text;
}

void focus_button(HWND dialog, int button)
{
    SendMessageA(dialog, DM_SETDEFID, button, 0);
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, button)), TRUE);
}

INT_PTR run_dialog(HWND owner, int resource, DLGPROC procedure, void* state)
{
    return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource), owner, procedure,
                           reinterpret_cast<LPARAM>(state));
}

} // namespace vemsetup
