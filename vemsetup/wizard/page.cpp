#include "wizard/page.h"

#include "wizard/dialog.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace vemsetup {
namespace {

constexpr int slide_steps = 20;
constexpr DWORD slide_step_ms = 20;

PageKind current_kind;

INT_PTR CALLBACK page_procedure(HWND page, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_COMMAND:
        if (wizard.page_active && HIWORD(wparam) == BN_CLICKED && IsWindowEnabled(GetDlgItem(page, LOWORD(wparam))))
            current_kind.pressed(LOWORD(wparam));
        return TRUE;
    case WM_CLOSE:
        if (current_kind.can_be_closed)
            PostButton(Button::exit);
        return TRUE;
    default:
        return FALSE;
    }
}

// False when the setup is ending; the quit message is left for the main loop.
bool pump_messages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        route_message(message);
    }
    return true;
}

// Moves the page sideways from where it is towards `x`.
void glide_to(int x)
{
    RECT page{};
    GetWindowRect(wizard.page, &page);
    for (const int position : slide_positions(page.left, x)) {
        move_window(wizard.page, {position, page.top});
        if (!pump_messages())
            return;
        Sleep(slide_step_ms);
    }
}

int page_width()
{
    RECT page{};
    GetWindowRect(wizard.page, &page);
    return page.right - page.left;
}

} // namespace

bool create_page(const PageKind& kind, const std::string& message)
{
    if (!IsWindow(wizard.window))
        return false;
    current_kind = kind;
    wizard.page =
        CreateDialogA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kind.resource), wizard.window, page_procedure);
    if (!wizard.page)
        return false;
    SetWindowTextA(wizard.page, wizard.caption.c_str());
    set_text(wizard.page, IDC_MESSAGE, message);
    return true;
}

int SlideIn(Slide direction)
{
    const POINT target = centred_position(wizard.page);
    POINT start = target;
    if (direction != Slide::none)
        start.x = direction == Slide::right ? -page_width() : work_area().right;
    move_window(wizard.page, start);
    ShowWindow(wizard.page, SW_SHOW);
    focus_button(wizard.page, current_kind.first_focus);
    glide_to(target.x);
    if (!IsWindow(wizard.page))
        return engine_step::end;

    move_window(wizard.page, target);
    wizard.page_active = true;
    return result::handled;
}

void ClosePage(Slide direction)
{
    wizard.page_active = false;
    if (direction != Slide::none)
        glide_to(direction == Slide::right ? work_area().right : work_area().left - page_width());
    DestroyWindow(std::exchange(wizard.page, nullptr));
}

std::vector<int> slide_positions(int from, int to)
{
    const int distance = std::abs(to - from);
    const int step = std::max(1, distance / slide_steps);
    std::vector<int> positions;
    for (int moved = step; moved < distance; moved += step)
        positions.push_back(to > from ? from + moved : from - moved);
    return positions;
}

void route_message(MSG& message)
{
    if (wizard.page && IsDialogMessageA(wizard.page, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

} // namespace vemsetup
