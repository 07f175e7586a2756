#include "win32/form.h"

#include "win32/encoding.h"

namespace vorezov {
namespace {

constexpr wchar_t parrot_resource[] = L"PARROT";
constexpr UINT_PTR deadline_timer = 1;

HWND create_window(HINSTANCE instance)
{
    WNDCLASSW description{};
    description.lpfnWndProc = DefWindowProcW;
    description.hInstance = instance;
    description.hIcon = LoadIconW(instance, parrot_resource);
    description.hCursor = LoadCursor(nullptr, IDC_ARROW);
    description.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    description.lpszClassName = L"TForm1";
    RegisterClassW(&description);
    return CreateWindowW(description.lpszClassName, application_title, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                         CW_USEDEFAULT, CW_USEDEFAULT, window_width, window_height, nullptr, nullptr, instance,
                         nullptr);
}

} // namespace

Milliseconds SteadyClock::now()
{
    return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyClock::WaitRxDelay(Milliseconds delay)
{
    // Sleep may return up to a tick early.
    const Milliseconds end = now() + delay;
    for (Milliseconds left = delay; left > Milliseconds::zero(); left = end - now())
        Sleep(static_cast<DWORD>(left.count()));
}

TForm1::TForm1(HINSTANCE instance) : window_(create_window(instance))
{
    SetWindowPos(window_, nullptr, 0, 0, controls_.scaled(window_width), controls_.scaled(window_height),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    menu_bar_.refresh();
    const int size = controls_.scaled(parrot_size);
    const auto parrot = static_cast<HICON>(LoadImageW(instance, parrot_resource, IMAGE_ICON, size, size, 0));
    lay_out_groups(ui_, parrot, [this] { MenuAideClick(); });
    lay_out_panels(ui_);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(window_procedure));
}

int TForm1::run(int show_command)
{
    refresh();
    ShowWindow(window_, show_command);
    repeater_.FormActivate();
    refresh();

    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (menu_bar_.translate(message) || IsDialogMessageW(window_, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

LRESULT CALLBACK TForm1::window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto& form = *reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form.controls_.dispatch(message, wparam, lparam)) {
        if (message != WM_DRAWITEM)
            form.refresh();
        // This also keeps an up-down's own position where it is.
        return TRUE;
    }
    if (!form.handle(message, wparam, lparam))
        return DefWindowProcW(window, message, wparam, lparam);
    if (IsWindow(window))
        form.refresh();
    return 0;
}

bool TForm1::handle(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case MM_WIM_DATA:
        if (const ByteView block = sound_.captured_block(); !block.empty())
            repeater_.WimDataMessage(block);
        // WM_TIMER comes only when nothing else waits, which on a slow machine may be never.
        repeater_.run_timers();
        return true;
    case MM_WOM_DONE:
        if (sound_.take_played_block())
            repeater_.WomDoneMessage();
        return true;
    case WM_TIMER:
        repeater_.run_timers();
        return true;
    case WM_INITMENU:
        menu_bar_.prepare();
        return true;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK)
            controls_.enter();
        else if (lparam != 0)
            return false;
        else
            menu_bar_.click(LOWORD(wparam));
        return true;
    case Boxes::waiting_message:
        boxes_.show_waiting();
        return true;
    case WM_CLOSE:
        repeater_.FormClose();
        return true;
    case WM_ENDSESSION:
        if (wparam)
            repeater_.shut_down();
        return true;
    case WM_DESTROY:
        PostQuitMessage(0);
        return false;
    default:
        return false;
    }
}

// Anything that happens may have changed what is shown, and when the repeater wants to be woken.
void TForm1::refresh()
{
    menu_bar_.refresh();
    controls_.refresh();
    if (const auto deadline = repeater_.next_deadline()) {
        const Milliseconds delay = std::max(*deadline - clock_.now(), Milliseconds::zero());
        SetTimer(window_, deadline_timer, static_cast<UINT>(delay.count()), nullptr);
    } else {
        KillTimer(window_, deadline_timer);
    }
}

void TForm1::MenuAideClick()
{
    constexpr Text help_file{"VIZORAV_AR.HLP", "ZUDUZUR_OR.HLP"};
    WinHelpW(window_, widen(help_file.in(ui_.settings.language)).c_str(), HELP_CONTENTS, 0);
}

void TForm1::AboutClick()
{
    constexpr Text about{
        "VOREZOV V1.5.2a\n\nCe logiciel libre fait d'un PC, de sa carte son et de son port série un répéteur audio "
        "simplex ou duplex.",
        "VOREZOV V1.5.2a\n\nThis free software runs an audio simplex or duplex repeater on a PC with a sound card and "
        "a serial port."};
    boxes_.show(Box::information, about.in(ui_.settings.language));
}

} // namespace vorezov
