// A menu bar and its shortcuts, made from a tree of items that are bound to the program's state.
#pragma once

#include "win32/controls.h"

namespace vorezov {

struct Shortcut {
    WORD key = 0;
    // FCONTROL, FSHIFT or both.
    BYTE modifiers = 0;
};

// An item without a caption is a separator or, if it has a handler, only a shortcut.
struct MenuItem {
    Caption caption{};
    Shortcut shortcut{};
    Handler on_click{};
    Condition checked{};
    // The check mark is the dot of a group of choices.
    bool radio = false;
    Condition enabled{};
    std::vector<MenuItem> items{};
};

class MenuBar {
public:
    MenuBar(HWND window, const Language& language, std::vector<MenuItem> menus);
    ~MenuBar();
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    // Follows a change of the language.
    void refresh();
    // Sets the check marks and greys the items, just before they are shown.
    void prepare() const;
    // Runs the item with this command identifier, if there is one.
    void click(UINT id) const;
    // Turns a key into its command. False when it is no shortcut, or belongs to the text box that has the focus.
    bool translate(MSG& message) const;

private:
    void number(const std::vector<MenuItem>& items, std::vector<ACCEL>& shortcuts);
    UINT id_of(const MenuItem& item) const;
    void fill(HMENU menu, const std::vector<MenuItem>& items) const;

    HWND window_;
    const Language& language_;
    std::optional<Language> shown_language_;
    const std::vector<MenuItem> menus_;
    std::vector<const MenuItem*> numbered_;
    HACCEL shortcuts_;
};

} // namespace vorezov
