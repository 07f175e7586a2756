#include "wizard/main_window.h"

#include "wizard/backdrop.h"
#include "wizard/dialog.h"
#include "wizard/install_worker.h"
#include "wizard/locations_page.h"
#include "wizard/progress_page.h"

#include <commctrl.h>

namespace vemsetup {
namespace {

// Acts on an answer of the step handler.
void follow(int answer)
{
    if (answer == engine_step::end || answer == result::by_default)
        DestroyWindow(wizard.window);
    else if (answer != result::handled)
        PostMessageA(wizard.window, wizard_message::show_step, answer, 0);
}

void on_button(Button button)
{
    // A second press may have been queued before the first one closed the page.
    if (wizard.page_active)
        follow(call_step(wizard.current_step, Entering::no, button));
}

void on_installed()
{
    show_installed();
    const int answer = call_step(wizard.current_step, Entering::installed);
    if (answer != result::by_default)
        follow(answer);
}

void on_close(HWND window)
{
    if (install_worker_is_running())
        offer_abort();
    else
        DestroyWindow(window);
}

void on_paint(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    PAINTSTRUCT paint;
    paint_backdrop(BeginPaint(window, &paint), {client.right, client.bottom});
    EndPaint(window, &paint);
}

LRESULT CALLBACK SetupWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        wizard.window = window;
        SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
        PostMessageA(window, wizard_message::show_step, 0, 0);
        return 0;
    case WM_DESTROY:
        wizard.page_active = false;
        SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
        PostQuitMessage(0);
        return 0;
    case WM_CLOSE:
        on_close(window);
        return 0;
    case WM_QUERYENDSESSION:
        return !install_worker_is_running();
    case WM_PAINT:
        on_paint(window);
        return 0;
    case wizard_message::show_step:
        follow(call_step(static_cast<int>(wparam), Entering::page));
        return 0;
    case wizard_message::button:
        on_button(static_cast<Button>(lparam));
        return 0;
    case wizard_message::installed:
        on_installed();
        return 0;
    case wizard_message::incompatible_windows:
        warn_incompatible_windows();
        return 0;
    case wizard_message::not_administrator:
        warn_not_administrator();
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

HWND create_window(HINSTANCE instance)
{
    constexpr std::size_t longest_class_name = 255;
    const std::string class_name = wizard.caption.substr(0, longest_class_name);
    const HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(wizard.icon_id));
    const WNDCLASSEXA window_class{
        .cbSize = sizeof(WNDCLASSEXA),
        .style = CS_HREDRAW | CS_VREDRAW,
        .lpfnWndProc = SetupWndProc,
        .hInstance = instance,
        .hIcon = icon,
        .hCursor = LoadCursorA(nullptr, IDC_ARROW),
        .hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)),
        .lpszClassName = class_name.c_str(),
        .hIconSm = icon,
    };
    RegisterClassExA(&window_class);
    const RECT area = work_area();
    return CreateWindowExA(0, class_name.c_str(), wizard.caption.c_str(), WS_POPUP, area.left, area.top,
                           area.right - area.left, area.bottom - area.top, nullptr, nullptr, instance, nullptr);
}

} // namespace

std::optional<int> run_main_window(HINSTANCE instance)
{
    const HWND window = create_window(instance);
    if (!window)
        return std::nullopt;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    InitCommonControls();

    MSG message{};
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        route_message(message);
    end_install_worker();
    return static_cast<int>(message.wParam);
}

} // namespace vemsetup
