#include "win32/controls.h"

#include "win32/encoding.h"

#include <utility>

#include <commctrl.h>

namespace vorezov {
namespace {

// Above the identifiers of the dialog keys, IDOK and IDCANCEL.
constexpr int first_control_id = 100;

template <typename Pointer>
LPARAM as_lparam(Pointer* pointer)
{
    return reinterpret_cast<LPARAM>(pointer);
}

bool has_style(HWND window, LONG style)
{
    return (GetWindowLongW(window, GWL_STYLE) & style) != 0;
}

bool has_class(HWND window, const wchar_t* name)
{
    wchar_t actual[32] = L"";
    GetClassNameW(window, actual, std::size(actual));
    return lstrcmpiW(actual, name) == 0;
}

// Calls `show` with what `read` answers, whenever that is something new.
template <typename Read, typename Show>
void watch(Control& control, Read read, Show show)
{
    control.updates.emplace_back([=, last = std::optional<decltype(read())>()]() mutable {
        if (auto value = read(); value != last) {
            last = std::move(value);
            show(*last);
        }
    });
}

void watch_items(Control& control, std::function<Items()> items, UINT clear, UINT append)
{
    watch(control, std::move(items), [=, window = control.window](const Items& lines) {
        SendMessageW(window, clear, 0, 0);
        for (const std::string& line : lines)
            SendMessageW(window, append, 0, as_lparam(widen(line).c_str()));
    });
}

void show_and_enable(const Control& control)
{
    const bool visible = !control.visible || control.visible();
    const bool enabled = !control.enabled || control.enabled();
    // The keyboard would be dead while such a control had the focus.
    if (!(visible && enabled) && GetFocus() == control.window)
        SetFocus(GetParent(control.window));
    if (enabled == has_style(control.window, WS_DISABLED))
        EnableWindow(control.window, enabled);
    if (visible != has_style(control.window, WS_VISIBLE))
        ShowWindow(control.window, visible ? SW_SHOWNA : SW_HIDE);
}

HFONT system_font()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

int screen_resolution()
{
    const HDC screen = GetDC(nullptr);
    const int dots_per_inch = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dots_per_inch;
}

} // namespace

bool is_editable(HWND window)
{
    return has_class(window, WC_EDITW) && !has_style(window, ES_READONLY);
}

std::string Control::text() const
{
    std::wstring text(GetWindowTextLengthW(window) + 1, L'\0');
    text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
    return narrow(text);
}

void Control::focus() const
{
    SetFocus(window);
}

Controls::Controls(HWND parent, const Language& language)
    : parent_(parent),
      language_(language),
      dots_per_inch_(screen_resolution()),
      font_(system_font()),
      tooltips_(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX, 0, 0, 0, 0, parent,
                                nullptr, nullptr, nullptr))
{
    own_.window = parent;
}

Controls::~Controls()
{
    DeleteObject(font_);
}

int Controls::scaled(int pixels) const
{
    return MulDiv(pixels, dots_per_inch_, USER_DEFAULT_SCREEN_DPI);
}

Control& Controls::add(const wchar_t* window_class, DWORD style, Place place, DWORD extended_style)
{
    const auto id = reinterpret_cast<HMENU>(first_control_id + controls_.size());
    Control& control = controls_.emplace_back();
    control.window = CreateWindowExW(extended_style, window_class, L"", WS_CHILD | style, scaled(origin_.x + place.x),
                                     scaled(origin_.y + place.y), scaled(place.width), scaled(place.height), parent_,
                                     id, nullptr, nullptr);
    control.visible = group_visible_;
    SendMessageW(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
}

void Controls::watch_text(Control& control, Caption text, std::function<void(const std::wstring&)> show)
{
    watch(control, [=, this] { return text.in(language_); }, [=](const std::string& now) { show(widen(now)); });
}

void Controls::bind_caption(Control& control, Caption text)
{
    watch_text(control, std::move(text),
               [window = control.window](const std::wstring& now) { SetWindowTextW(window, now.c_str()); });
}

void Controls::bind_check(Control& control, Condition checked)
{
    watch(control, std::move(checked), [&](bool on) { SendMessageW(control.window, BM_SETCHECK, on, 0); });
}

// Compares with the box itself, so that accepted typing leaves the caret alone and refused typing is undone.
void Controls::bind_typed_text(Control& control, Caption text, std::function<void(const std::string&)> on_typed)
{
    control.updates.emplace_back([=, this, &control] {
        const std::wstring wanted = widen(text.in(language_));
        if (wanted == widen(control.text()))
            return;
        SetWindowTextW(control.window, wanted.c_str());
        SendMessageW(control.window, EM_SETSEL, wanted.size(), wanted.size());
    });
    control.on_command = [=, &control](int code) {
        if (code == EN_CHANGE)
            on_typed(control.text());
    };
}

void Controls::area(Place place, Condition visible)
{
    origin_ = place;
    group_visible_ = std::move(visible);
}

void Controls::group(Place place, Caption title, Condition visible)
{
    area(place, std::move(visible));
    frame({0, 0, place.width, place.height}, std::move(title));
}

Control& Controls::frame(Place place, Caption title)
{
    Control& control = add(WC_BUTTONW, BS_GROUPBOX, place);
    // A group box paints no background, so a longer title would show through the new one.
    watch_text(control, std::move(title), [this, window = control.window](const std::wstring& now) {
        SetWindowTextW(window, now.c_str());
        RedrawWindow(parent_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    });
    return control;
}

Control& Controls::label(Place place, Caption text, DWORD style)
{
    Control& control = add(WC_STATICW, style | SS_NOPREFIX | SS_CENTERIMAGE, place);
    bind_caption(control, std::move(text));
    return control;
}

Control& Controls::add_button(DWORD style, Place place, Caption text, Handler on_click)
{
    Control& control = add(WC_BUTTONW, style | WS_TABSTOP, place);
    bind_caption(control, std::move(text));
    control.on_command = [=](int code) {
        if (code == BN_CLICKED)
            on_click();
    };
    return control;
}

Control& Controls::button(Place place, Caption text, Handler on_click)
{
    return add_button(BS_PUSHBUTTON, place, std::move(text), std::move(on_click));
}

Control& Controls::toggle(Place place, Caption text, Condition down, Handler on_click)
{
    Control& control = add_button(BS_CHECKBOX | BS_PUSHLIKE, place, std::move(text), std::move(on_click));
    bind_check(control, std::move(down));
    return control;
}

Control& Controls::check_box(Place place, Caption text, Condition checked, std::function<void(bool)> on_change)
{
    Control& control = add_button(BS_CHECKBOX, place, std::move(text), [=] { on_change(!checked()); });
    bind_check(control, std::move(checked));
    return control;
}

Control& Controls::radio_button(Place place, Caption text, Condition chosen, Handler on_click)
{
    Control& control = add_button(BS_RADIOBUTTON, place, std::move(text), std::move(on_click));
    bind_check(control, std::move(chosen));
    return control;
}

Control& Controls::edit(Place place, Caption text, std::function<void(const std::string&)> on_typed)
{
    Control& control = add(WC_EDITW, ES_AUTOHSCROLL | (on_typed ? WS_TABSTOP : ES_READONLY), place, WS_EX_CLIENTEDGE);
    if (on_typed)
        bind_typed_text(control, std::move(text), std::move(on_typed));
    else
        bind_caption(control, std::move(text));
    return control;
}

Control& Controls::number(Place place, NumberBinding binding)
{
    Control& box = edit(place, binding.text, binding.on_typed);
    SetWindowLongW(box.window, GWL_STYLE, GetWindowLongW(box.window, GWL_STYLE) | WS_TABSTOP);
    if (binding.on_entered) {
        SendMessageW(box.window, EM_SETREADONLY, FALSE, 0);
        box.on_command = [=, this, &box](int code) {
            if (code != EN_KILLFOCUS)
                return;
            binding.on_entered(box.text());
            SetWindowTextW(box.window, widen(binding.text.in(language_)).c_str());
        };
    }
    Control& arrows = add(UPDOWN_CLASSW, UDS_ALIGNRIGHT | UDS_ARROWKEYS, {});
    SendMessageW(arrows.window, UDM_SETRANGE32, -1, 1);
    SendMessageW(arrows.window, UDM_SETPOS32, 0, 0);
    SendMessageW(arrows.window, UDM_SETBUDDY, reinterpret_cast<WPARAM>(box.window), 0);
    arrows.on_step = [=, &box](int direction) {
        if (binding.on_entered)
            binding.on_entered(box.text());
        binding.on_step(direction);
    };
    arrows.enabled = box.enabled = binding.enabled;
    return box;
}

Control& Controls::list(Place place, std::function<Items()> items)
{
    Control& control = add(WC_LISTBOXW, WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, place, WS_EX_CLIENTEDGE);
    watch_items(control, std::move(items), LB_RESETCONTENT, LB_ADDSTRING);
    return control;
}

Control& Controls::combo(Place place, std::function<Items()> items, std::function<int()> selected,
                         std::function<void(int)> on_select)
{
    constexpr int dropped_height = 300;
    place.height = dropped_height;
    Control& control = add(WC_COMBOBOXW, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, place);
    watch_items(control, items, CB_RESETCONTENT, CB_ADDSTRING);
    watch(
        control, [=] { return std::pair(selected(), items()); },
        [&](const auto& now) { SendMessageW(control.window, CB_SETCURSEL, now.first, 0); });
    control.on_command = [=, &control](int code) {
        if (code == CBN_SELCHANGE)
            on_select(SendMessageW(control.window, CB_GETCURSEL, 0, 0));
    };
    return control;
}

Control& Controls::slider(Place place, Counter& counter, int tick_spacing)
{
    constexpr int thumb_length = 15;
    Control& control = add(TRACKBAR_CLASSW, WS_TABSTOP | TBS_HORZ | TBS_FIXEDLENGTH, place);
    SendMessageW(control.window, TBM_SETTHUMBLENGTH, scaled(thumb_length), 0);
    SendMessageW(control.window, TBM_SETRANGE, FALSE, MAKELPARAM(counter.minimum, counter.maximum));
    for (int tick = counter.minimum + tick_spacing; tick < counter.maximum; tick += tick_spacing)
        SendMessageW(control.window, TBM_SETTIC, 0, tick);
    watch(
        control, [&] { return counter.value; }, [&](int now) { SendMessageW(control.window, TBM_SETPOS, TRUE, now); });
    control.on_command = [&](int) { counter.set(SendMessageW(control.window, TBM_GETPOS, 0, 0)); };
    return control;
}

Control& Controls::level(Place place, int maximum, const int& value)
{
    Control& control = add(PROGRESS_CLASSW, PBS_SMOOTH, place);
    SendMessageW(control.window, PBM_SETRANGE32, 0, maximum);
    watch(
        control, [&] { return value; },
        [&](int now) {
            // The bar creeps upwards but falls at once, so it is set from above.
            SendMessageW(control.window, PBM_SETPOS, now + 1, 0);
            SendMessageW(control.window, PBM_SETPOS, now, 0);
        });
    return control;
}

Control& Controls::dial(Place place, std::function<Dial()> look)
{
    Control& control = add(WC_STATICW, SS_OWNERDRAW, place);
    control.on_draw = [=](HDC device, const RECT& area) { draw_dial(device, area, look()); };
    watch(control, std::move(look), [&](Dial) { InvalidateRect(control.window, nullptr, FALSE); });
    return control;
}

Control& Controls::picture(Place place, HICON icon, Handler on_click)
{
    Control& control = add(WC_STATICW, SS_OWNERDRAW | SS_NOTIFY, place);
    control.on_draw = [=](HDC device, const RECT& area) {
        DrawIconEx(device, 0, 0, icon, area.right, area.bottom, 0, GetSysColorBrush(COLOR_BTNFACE), DI_NORMAL);
    };
    control.on_command = [=](int code) {
        if (code == STN_CLICKED)
            on_click();
    };
    return control;
}

void Controls::status_bar(const std::vector<std::pair<int, Caption>>& parts)
{
    Control& control = add(STATUSCLASSNAMEW, 0, {});
    std::vector<int> edges;
    for (const auto& [edge, text] : parts) {
        watch_text(control, text, [&control, part = edges.size()](const std::wstring& now) {
            SendMessageW(control.window, SB_SETTEXTW, part, as_lparam(now.c_str()));
        });
        edges.push_back(edge < 0 ? edge : scaled(edge));
    }
    SendMessageW(control.window, SB_SETPARTS, edges.size(), as_lparam(edges.data()));
    SendMessageW(control.window, WM_SIZE, 0, 0);
}

void Controls::hint(Control& control, Caption text)
{
    const auto send = [this, window = control.window](UINT message, std::wstring words) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = parent_;
        tool.uId = reinterpret_cast<UINT_PTR>(window);
        tool.lpszText = words.data();
        SendMessageW(tooltips_, message, 0, as_lparam(&tool));
    };
    send(TTM_ADDTOOLW, L"");
    watch_text(control, std::move(text), [=](const std::wstring& now) { send(TTM_UPDATETIPTEXTW, now); });
}

void Controls::title(Caption text)
{
    bind_caption(own_, std::move(text));
}

void Controls::refresh()
{
    if (std::exchange(refreshing_, true))
        return;
    for (const Handler& update : own_.updates)
        update();
    for (const Control& control : controls_) {
        for (const Handler& update : control.updates)
            update();
        show_and_enable(control);
    }
    refreshing_ = false;
}

Control* Controls::find(HWND window)
{
    const auto control = std::ranges::find(controls_, window, &Control::window);
    return control == controls_.end() ? nullptr : &*control;
}

bool Controls::dispatch(UINT message, WPARAM wparam, LPARAM lparam)
{
    const auto call = [&](HWND window, auto Control::* handler, const auto&... arguments) {
        const Control* control = find(window);
        if (!control || !(control->*handler))
            return false;
        (control->*handler)(arguments...);
        return true;
    };
    switch (message) {
    case WM_COMMAND:
        // These come between a keystroke and its EN_CHANGE, when a refresh would undo the keystroke.
        if (HIWORD(wparam) == EN_UPDATE || HIWORD(wparam) == EN_HSCROLL)
            return false;
        // What a refresh writes into a box was not typed, but a box that it hides has been left.
        if (refreshing_ && HIWORD(wparam) != EN_KILLFOCUS)
            return false;
        return call(reinterpret_cast<HWND>(lparam), &Control::on_command, HIWORD(wparam));
    case WM_HSCROLL:
        return call(reinterpret_cast<HWND>(lparam), &Control::on_command, 0);
    case WM_CONTEXTMENU:
        return call(reinterpret_cast<HWND>(wparam), &Control::on_right_click);
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        return call(item->hwndItem, &Control::on_draw, item->hDC, item->rcItem);
    }
    case WM_NOTIFY: {
        const auto* change = reinterpret_cast<const NMUPDOWN*>(lparam);
        return change->hdr.code == UDN_DELTAPOS &&
               call(change->hdr.hwndFrom, &Control::on_step, change->iDelta > 0 ? 1 : -1);
    }
    default:
        return false;
    }
}

void Controls::enter()
{
    const HWND focus = GetFocus();
    if (has_class(focus, WC_BUTTONW))
        SendMessageW(focus, BM_CLICK, 0, 0);
    else
        SendMessageW(parent_, WM_COMMAND, MAKEWPARAM(0, EN_KILLFOCUS), as_lparam(focus));
}

} // namespace vorezov
