// What the window shows, and where.
#pragma once

#include "core/panels.h"
#include "win32/controls.h"

namespace vorezov {

// The whole window, with its frame.
constexpr int window_width = 613;
constexpr int window_height = 475;
constexpr int parrot_size = 64;

// The status group, which a configuration panel replaces while it is shown.
constexpr Place panel_place{6, 184, 510, 214};

// What the controls are bound to.
struct Bindings {
    Repeater& repeater;
    Panels& panels;
    Controls& controls;
    const State& state = repeater.state();
    Settings& settings = repeater.settings();

    // A number box that only its arrows change.
    NumberBinding stepped(Counter Settings::* counter, Condition enabled = {}) const;
    // One that can also be typed in.
    NumberBinding typed(Counter Settings::* counter) const;
};

// Adds the recording, replay and status groups, the parrot, AUTO and the status bar. `ui` must outlive them.
void lay_out_groups(const Bindings& ui, HICON parrot, Handler show_help);

// Adds the configuration panels.
void lay_out_panels(const Bindings& ui);

} // namespace vorezov
