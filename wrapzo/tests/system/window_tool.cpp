// Reads and works the dialogs of other programs. Each line of its input is "VERB<tab>CAPTION<tab>ID<tab>TEXT", is
// carried out on the visible dialog with that caption, and is answered by one line: "-" when there is no such dialog.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>

namespace {

HWND find_dialog(const std::string& caption)
{
    HWND dialog = nullptr;
    while ((dialog = FindWindowExA(nullptr, dialog, "#32770", caption.c_str())) && !IsWindowVisible(dialog)) {
    }
    return dialog;
}

// The id and text of each control; a disabled one has "!" in front.
std::string describe(HWND dialog)
{
    std::string description;
    for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        char text[2048] = "";
        SendMessageA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        description +=
            (IsWindowEnabled(control) ? "" : "!") + std::to_string(GetDlgCtrlID(control)) + '=' + text + '\t';
    }
    std::erase(description, '\r');
    std::ranges::replace(description, '\n', '~');
    return description;
}

std::string carry_out(const std::string& verb, HWND dialog, int id, const std::string& text)
{
    const HWND control = GetDlgItem(dialog, id);
    if (verb == "click")
        PostMessageA(dialog, WM_COMMAND, id, reinterpret_cast<LPARAM>(control));
    else if (verb == "type")
        SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    else if (verb == "bar")
        return std::to_string(SendMessageA(control, PBM_GETPOS, 0, 0)) + ' ' +
               std::to_string(SendMessageA(control, PBM_GETRANGE, FALSE, 0));
    else if (verb == "handle")
        return std::to_string(reinterpret_cast<UINT_PTR>(dialog));
    else if (verb == "read")
        return describe(dialog);
    return "done";
}

} // namespace

int main()
{
    // Makes Wine start its desktop process for this program, so that it outlasts the programs under test.
    GetDesktopWindow();
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream stream(line);
        std::string fields[4];
        for (std::string& field : fields)
            std::getline(stream, field, '\t');
        const HWND dialog = find_dialog(fields[1]);
        std::cout << (dialog ? carry_out(fields[0], dialog, std::stoi(fields[2]), fields[3]) : "-") << std::endl;
    }
}
