// The engine's state, and the protocol between the engine and a product's step handler. The engine knows no order of
// pages: it shows whatever step the handler answers.
#pragma once

#include "install/installation.h"
#include "wizard/resource_ids.h"

namespace vemsetup {

// Steps below `first_phase` are the handler's own, for its pages.
namespace engine_step {
constexpr int end = 0; // as an answer. It is also the first step that the engine shows.
constexpr int first_phase = 4096;
constexpr int validate = 4096; // the three phases are called on the worker thread
constexpr int copy = 4097;
constexpr int link_and_register = 4098;
constexpr int before_payload = 8192;
constexpr int initialise = 8193;
constexpr int shut_down = 8194;
} // namespace engine_step

enum class Entering { no, page, installed };
enum class Button { exit, forward, back };

// Answers the next step or one of `result`. `button` counts when a page's step is called with Entering::no.
using StepHandler = int (*)(int step, Entering entering, Button button);

// To the main window.
namespace wizard_message {
constexpr UINT show_step = 0x1400; // wParam: the step
constexpr UINT button = 0x1401;    // lParam: the Button
constexpr UINT installed = 0x1402;
constexpr UINT incompatible_windows = 0x1403;
constexpr UINT not_administrator = 0x1404;
} // namespace wizard_message

// What is to happen once the setup has let go of everything. A restart goes before a program.
struct ExitRequest {
    bool restart = false;
    std::string program;
    std::string arguments;
};

struct Wizard {
    StepHandler handler = nullptr;
    int payload_id = 0; // of the resource; 0 for none
    int icon_id = IDI_SETUP;
    std::string caption = "VemSetup";

    HWND window = nullptr;
    HWND page = nullptr;
    std::atomic<bool> page_active = false; // buttons count only while this is set
    int current_step = 0;
    int previous_step = 0;

    std::string error_text; // a handler may explain here why a phase failed
    ExitRequest at_exit;
};

inline Wizard wizard;

// Calls the step handler, keeping track of the current and the previous page step.
int call_step(int step, Entering entering = Entering::no, Button button = Button::exit);

// Hands a button to the step handler through the message queue, if a page is active. Any thread may call it.
void PostButton(Button button);

// A message box with the setup's caption; answers the button that was pressed.
int show_box(HWND owner, const std::string& text, UINT style);

enum class SetupError { general, explained, corrupt, file_io };

// An error box over the main window. `text` is shown for SetupError::explained.
void ShowSetupError(SetupError error, const std::string& text = "");

} // namespace vemsetup
