// Windows controls bound to the program's state. A control keeps no state of its own: it is given functions that read
// what it shows and functions that it calls, and refresh() brings it up to date.
#pragma once

#include "core/settings.h"
#include "win32/dial.h"

#include <concepts>
#include <deque>
#include <functional>

#include <windows.h>

namespace vorezov {

using Handler = std::function<void()>;
using Condition = std::function<bool()>;
using Items = std::vector<std::string>;

// In pixels at 96 dots an inch, from the corner of the present group.
struct Place {
    int x, y, width, height;
};

// A fixed text in one or both languages, or a function that makes the text.
class Caption {
public:
    Caption() = default;
    Caption(const char* both) : fixed_{both} {}
    Caption(const char* french, const char* english) : fixed_{french, english} {}
    Caption(Text text) : fixed_(text) {}
    template <std::invocable Maker>
    Caption(Maker maker) : make_(std::move(maker))
    {}

    std::string in(Language language) const { return make_ ? make_() : fixed_.in(language); }

private:
    Text fixed_;
    std::function<std::string()> make_;
};

struct Control {
    HWND window = nullptr;
    Condition visible;
    Condition enabled;
    Handler on_right_click;

    // Each pushes one property into the window, if it has changed.
    std::vector<Handler> updates;
    // Takes the code of a WM_COMMAND; a scroll comes with 0.
    std::function<void(int)> on_command;
    // Takes the arrow of an up-down, as 1 or -1.
    std::function<void(int)> on_step;
    std::function<void(HDC, const RECT&)> on_draw;

    std::string text() const;
    void focus() const;
};

// How a number box works. Without `on_typed` or `on_entered` only its arrows change it.
struct NumberBinding {
    Caption text{};
    std::function<void(int direction)> on_step{};
    // Called at each keystroke.
    std::function<void(const std::string&)> on_typed{};
    // Called when the box is left.
    std::function<void(const std::string&)> on_entered{};
    Condition enabled{};
};

class Controls {
public:
    Controls(HWND parent, const Language& language);
    ~Controls();
    Controls(const Controls&) = delete;
    Controls& operator=(const Controls&) = delete;

    // Pixels of this screen for pixels at 96 dots an inch.
    int scaled(int pixels) const;

    // The controls added next are placed from the group's corner, and shown with it.
    void group(Place place, Caption title, Condition visible = {});
    // The same without a frame.
    void area(Place place, Condition visible = {});

    // `style` is an alignment, such as SS_RIGHT.
    Control& label(Place place, Caption text, DWORD style = SS_LEFT);
    Control& frame(Place place, Caption title);
    Control& button(Place place, Caption text, Handler on_click);
    // A button that stays down while `down` holds.
    Control& toggle(Place place, Caption text, Condition down, Handler on_click);
    Control& check_box(Place place, Caption text, Condition checked, std::function<void(bool)> on_change);
    Control& radio_button(Place place, Caption text, Condition chosen, Handler on_click);
    // Read-only without `on_typed`.
    Control& edit(Place place, Caption text, std::function<void(const std::string&)> on_typed = {});
    Control& number(Place place, NumberBinding binding);
    Control& list(Place place, std::function<Items()> items);
    // `selected` answers -1 for none.
    Control& combo(Place place, std::function<Items()> items, std::function<int()> selected,
                   std::function<void(int)> on_select);
    Control& slider(Place place, Counter& counter, int tick_spacing);
    Control& level(Place place, int maximum, const int& value);
    Control& dial(Place place, std::function<Dial()> look);
    Control& picture(Place place, HICON icon, Handler on_click);
    // Each part has its right edge, the last one -1.
    void status_bar(const std::vector<std::pair<int, Caption>>& parts);

    // Shown when the pointer rests on the control.
    void hint(Control& control, Caption text);
    // The parent's own title.
    void title(Caption text);

    // Makes every control show the present state.
    void refresh();
    // Handles a message that the parent got from a control. False for any other.
    bool dispatch(UINT message, WPARAM wparam, LPARAM lparam);
    // The Enter key: presses the button that has the focus, or enters the number being typed.
    void enter();

private:
    Control& add(const wchar_t* window_class, DWORD style, Place place, DWORD extended_style = 0);
    Control& add_button(DWORD style, Place place, Caption text, Handler on_click);
    void watch_text(Control& control, Caption text, std::function<void(const std::wstring&)> show);
    void bind_caption(Control& control, Caption text);
    void bind_check(Control& control, Condition checked);
    void bind_typed_text(Control& control, Caption text, std::function<void(const std::string&)> on_typed);
    Control* find(HWND window);

    HWND parent_;
    const Language& language_;
    int dots_per_inch_;
    HFONT font_;
    HWND tooltips_;
    Control own_;
    std::deque<Control> controls_;
    Place origin_{};
    Condition group_visible_;
    bool refreshing_ = false;
};

// Whether `window` is a text box in which the operator can type.
bool is_editable(HWND window);

} // namespace vorezov
