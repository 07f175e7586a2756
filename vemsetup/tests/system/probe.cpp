// Lets the tests see into Windows. Answers each request, whose fields are lines of input, with one line of JSON:
//
//   list                           the visible top-level windows and their visible controls
//   foreground                     the window that has the keyboard, once the focus is on it or one of its
//                                  controls, and its X window: [0,0] while no window has the focus
//   post WINDOW MESSAGE WPARAM     posts a message
//   read KEY NAME                  a registry value's bytes up to the first NUL, or null
//   write KEY NAME TEXT            sets a registry value
#include "install/registry_key.h"
#include "install/registry_writer.h"

#include <iostream>

#include <commctrl.h>

namespace {

using vemsetup::RegistryKey;

std::string next_field()
{
    std::string line;
    std::getline(std::cin, line);
    return line;
}

std::string json_string(std::string_view text)
{
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            json += '\\';
        json += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
    }
    return json + '"';
}

std::string json_text(HWND window)
{
    constexpr UINT patience_ms = 30000;
    char text[8192] = "";
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, patience_ms,
                        nullptr);
    return json_string(text);
}

LRESULT bar_position(HWND window)
{
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    return std::string_view(name) == PROGRESS_CLASSA ? SendMessageA(window, PBM_GETPOS, 0, 0) : 0;
}

void print_windows(HWND first, bool with_controls)
{
    const char* separator = "";
    std::cout << '[';
    for (HWND window = first; window; window = GetWindow(window, GW_HWNDNEXT)) {
        RECT place;
        if (!IsWindowVisible(window) || !GetWindowRect(window, &place))
            continue;
        std::cout << separator << "{\"handle\":" << reinterpret_cast<std::uintptr_t>(window)
                  << ",\"id\":" << GetDlgCtrlID(window) << ",\"text\":" << json_text(window)
                  << ",\"enabled\":" << IsWindowEnabled(window) << ",\"position\":" << bar_position(window)
                  << ",\"place\":[" << place.left << ',' << place.top << ',' << place.right << ',' << place.bottom
                  << "],\"controls\":";
        print_windows(with_controls ? GetWindow(window, GW_CHILD) : nullptr, false);
        std::cout << '}';
        separator = ",";
    }
    std::cout << ']';
}

std::string foreground()
{
    const HWND window = GetForegroundWindow();
    GUITHREADINFO thread{.cbSize = sizeof(GUITHREADINFO)};
    if (!window || !GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) ||
        (thread.hwndFocus != window && !IsChild(window, thread.hwndFocus)))
        return "[0,0]";
    // Wine keeps the X window that shows a top-level window in this property.
    const auto x_window = reinterpret_cast<std::uintptr_t>(GetPropA(window, "__wine_x11_whole_window"));
    return '[' + std::to_string(reinterpret_cast<std::uintptr_t>(window)) + ',' + std::to_string(x_window) + ']';
}

bool post()
{
    const auto window = reinterpret_cast<HWND>(std::stoul(next_field()));
    const UINT message = std::stoul(next_field());
    return PostMessageA(window, message, std::stoul(next_field()), 0);
}

std::string read_value()
{
    const std::string path = next_field();
    const std::string name = next_field();
    const auto key = RegistryKey::open(vemsetup::RegistryRootFromPath(path), path.substr(5), KEY_READ);
    return key.data(name) ? json_string(key.text(name)) : "null";
}

bool write_value()
{
    const std::string path = next_field();
    const std::string name = next_field();
    return RegistryKey::create(vemsetup::RegistryRootFromPath(path), path.substr(5)).set_text(name, next_field());
}

} // namespace

int main()
{
    for (std::string request = next_field(); std::cin; request = next_field()) {
        if (request == "list")
            print_windows(GetTopWindow(nullptr), true);
        else if (request == "foreground")
            std::cout << foreground();
        else if (request == "read")
            std::cout << read_value();
        else
            std::cout << (request == "post" ? post() : write_value());
        std::cout << std::endl;
    }
}
