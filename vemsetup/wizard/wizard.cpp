#include "wizard/wizard.h"

namespace vemsetup {
namespace {

std::string error_message(SetupError error, const std::string& text)
{
    switch (error) {
    case SetupError::general:
        return "VemSetup encountered an error! Make sure all other programs are closed before re-running the program. "
               "If the problem persists, download the setup file again.";
    case SetupError::corrupt:
        return "This setup file is corrupt! Please download the file again before re-running it.";
    case SetupError::file_io:
        return "VemSetup encountered a file I/O error. Make sure all other programs are closed before re-running the "
               "program.";
    case SetupError::explained:
        break;
    }
    return text;
}

} // namespace

int call_step(int step, Entering entering, Button button)
{
    if (step < engine_step::first_phase) {
        wizard.previous_step = wizard.current_step;
        wizard.current_step = step;
    }
    return wizard.handler(step, entering, button);
}

void PostButton(Button button)
{
    if (wizard.page_active)
        PostMessageA(wizard.window, wizard_message::button, 0, static_cast<LPARAM>(button));
}

int show_box(HWND owner, const std::string& text, UINT style)
{
    return MessageBoxA(owner, text.c_str(), wizard.caption.c_str(), style);
}

void ShowSetupError(SetupError error, const std::string& text)
{
    show_box(wizard.window, error_message(error, text), MB_ICONERROR);
}

} // namespace vemsetup
