// The kernel's own message box: more buttons than the system's, a details pane and a check box.
#include "kernel/messages.h"

#include "kernel/controls.h"
#include "kernel/geometry.h"
#include "kernel/handles.h"
#include "kernel/kernel_strings.h"
#include "wrapzo/dialogs.h"
#include "wrapzo/drawing.h"

#include <algorithm>
#include <commctrl.h>
#include <ranges>
#include <string_view>

namespace wrapzo {
namespace {

constexpr int details_button = 200;
constexpr int details_pane = 201;
constexpr int check_box = 300;
constexpr int icon_item = 1001;
constexpr int model_button = 1002;
constexpr int text_item = 1003;

constexpr BVDIALOGITEM box_items[] = {
    {WS_CHILD | BS_PUSHBUTTON, 0, 39, 35, 30, 14, model_button, WC_BUTTONA},
    {WS_CHILD | WS_VISIBLE | SS_ICON, 0, 6, 6, 21, 20, icon_item, WC_STATICA},
    {WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, 31, 6, 70, 19, text_item, WC_STATICA},
};
constexpr BVDIALOG box_dialog = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, std::size(box_items), 0, 0, 107, 55};

struct ButtonSet {
    UINT type;
    int answers[5]; // the unused ones are 0
};

constexpr ButtonSet button_sets[] = {
    {MB_OK, {IDOK}},
    {MB_OKCANCEL, {IDOK, IDCANCEL}},
    {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
    {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
    {MB_YESNO, {IDYES, IDNO}},
    {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}},
    {BV_MB_YESALLNOCANCEL, {IDYES, BV_IDYESTOALL, IDNO, IDCANCEL}},
    {BV_MB_YESNODELETE, {IDYES, IDNO, BV_IDDELETE}},
    {BV_MB_YESNONOALLCANCEL, {IDYES, IDNO, BV_IDNOTOALL, IDCANCEL}},
    {BV_MB_YESALLNOALLCANCEL, {IDYES, BV_IDYESTOALL, IDNO, BV_IDNOTOALL, IDCANCEL}},
};

struct Label {
    int button;
    Text text;
};

constexpr Label labels[] = {
    {IDOK, Text::ok},
    {IDCANCEL, Text::cancel},
    {IDABORT, Text::abort},
    {IDRETRY, Text::retry},
    {IDIGNORE, Text::ignore},
    {IDYES, Text::yes},
    {IDNO, Text::no},
    {BV_IDYESTOALL, Text::yes_to_all},
    {BV_IDDELETE, Text::remove},
    {BV_IDNOTOALL, Text::no_to_all},
    {details_button, Text::show_details},
};

const char* label_of(int button)
{
    return kernel_text(std::ranges::find(labels, button, &Label::button)->text);
}

HICON icon_of(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONSTOP:
        return LoadIconA(nullptr, IDI_HAND);
    case MB_ICONQUESTION:
        return LoadIconA(nullptr, IDI_QUESTION);
    case MB_ICONEXCLAMATION:
        return LoadIconA(nullptr, IDI_EXCLAMATION);
    case MB_ICONINFORMATION:
        return LoadIconA(nullptr, IDI_ASTERISK);
    default:
        return nullptr;
    }
}

constexpr int three_eighths(int length)
{
    return length * 3 / 8;
}

class CustomBox {
public:
    CustomBox(const char* caption, const BoxRequest& request) : caption_(caption), request_(request) {}

    static INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
    {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrA(dialog, GWLP_USERDATA, lparam);
            window_state<CustomBox>(dialog)->start(dialog);
        } else if (message == WM_COMMAND && window_state<CustomBox>(dialog)) {
            window_state<CustomBox>(dialog)->command(LOWORD(wparam));
        }
        return message == WM_COMMAND;
    }

private:
    HWND item(int id) const { return GetDlgItem(dialog_, id); }
    bool offers(int answer) const { return std::ranges::find(answers_, answer) != answers_.end(); }
    bool can_be_closed() const { return offers(IDCANCEL) || offers(IDOK); }
    int default_answer() const { return answers_[std::min(default_position(request_.type), answers_.size() - 1)]; }
    const char* check_text() const
    {
        return request_.check_text ? request_.check_text : kernel_text(Text::do_not_show_again);
    }
    int check_box_width() const { return request_.has_check_box() ? text_width(check_text()) + 3 * character_.cx : 0; }

    int text_width(std::string_view text) const;
    int button_width(int id) const;
    int buttons_width() const;
    SIZE text_size() const;

    void start(HWND dialog);
    void lay_out();
    void add_control(const char* window_class, const char* text, DWORD style, int id, const RECT& place,
                     DWORD extended_style = 0);
    void add_buttons(int left, int top);
    void add_details(const RECT& client);
    void command(int id);
    void toggle_details();

    const char* caption_;
    const BoxRequest& request_;
    std::span<const int> answers_ = answers_of(request_.type);
    HFONT font_ = BvGetUIFont(BV_FONT_NORMAL);
    SIZE character_ = *BvGetUIFontSize(BV_FONT_NORMAL);
    RECT screen_ = screen_rect();
    HWND dialog_ = nullptr;
    RECT model_ = {};
    int margin_ = 0;
    bool details_shown_ = false;
};

int CustomBox::text_width(std::string_view text) const
{
    SIZE size = {};
    if (!text.empty())
        BvGetTextExtent(font_, text.data(), text.size(), &size);
    return size.cx;
}

int CustomBox::button_width(int id) const
{
    const int other_label = id == details_button ? text_width(kernel_text(Text::hide_details)) : 0;
    return std::max<int>(width_of(model_), std::max(text_width(label_of(id)), other_label) + character_.cx);
}

int CustomBox::buttons_width() const
{
    int width = request_.has_details() ? button_width(details_button) : -character_.cx;
    for (const int answer : answers_)
        width += button_width(answer) + character_.cx;
    return width;
}

// Lines wrap at words, so the row beyond the estimate leaves room for that.
SIZE CustomBox::text_size() const
{
    const int widest = three_eighths(screen_.right);
    const int tallest = three_eighths(screen_.bottom) * (request_.has_details() ? 1 : 2);
    const RECT least = window_rect(item(text_item));
    int width = std::max(width_of(least), check_box_width());
    int rows = 1;
    for (const auto line : std::views::split(std::string_view(request_.text), '\n')) {
        const int line_width = text_width({line.begin(), line.end()}) + character_.cx;
        width = std::max(width, std::min(line_width, widest));
        rows += (line_width + widest - 1) / widest;
    }
    return {width, std::max(std::min<int>(rows * character_.cy, tallest), height_of(least))};
}

void CustomBox::start(HWND dialog)
{
    dialog_ = dialog;
    model_ = window_rect(item(model_button));
    margin_ = window_rect(item(icon_item), dialog).left;
    SetWindowTextA(dialog, caption_);
    SetDlgItemTextA(dialog, text_item, request_.text);
    if (const HICON icon = icon_of(request_.type))
        SendMessageA(item(icon_item), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    else
        ShowWindow(item(icon_item), SW_HIDE);
    if (!can_be_closed())
        EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);

    lay_out();
    BvSetDlgFont(dialog, font_);
    center_on_owner(dialog);
    SendMessageA(dialog, DM_SETDEFID, default_answer(), 0);
    SetFocus(item(default_answer()));
}

void CustomBox::lay_out()
{
    const RECT text = window_rect(item(text_item), dialog_);
    const SIZE area = text_size();
    resize_window(item(text_item), area.cx, area.cy);

    // The check box shares the row of the buttons unless that would make the box wider than its text may.
    const int widest = three_eighths(screen_.right);
    const int shared_row = check_box_width() + character_.cx + buttons_width();
    const bool shares_row = request_.has_check_box() && shared_row <= widest;
    const int width =
        std::max<int>({text.left + area.cx + margin_, (shares_row ? shared_row : buttons_width()) + 2 * margin_,
                       request_.has_details() ? widest : 0});
    const int check_top = std::max(text.top + area.cy, window_rect(item(icon_item), dialog_).bottom) + margin_;
    const int buttons_top = check_top + (request_.has_check_box() && !shares_row ? height_of(model_) : 0);
    const RECT client = {0, 0, width, buttons_top + height_of(model_) + margin_};

    add_buttons(request_.has_check_box() ? width - margin_ - buttons_width() : (width - buttons_width()) / 2,
                buttons_top);
    if (request_.has_check_box()) {
        const RECT size = {0, 0, check_box_width(), height_of(model_)};
        add_control(WC_BUTTONA, check_text(), WS_VISIBLE | WS_GROUP | BS_AUTOCHECKBOX, check_box,
                    moved_to(size, margin_, check_top));
        CheckDlgButton(dialog_, check_box, *request_.check_state ? BST_CHECKED : BST_UNCHECKED);
    }
    if (request_.has_details())
        add_details(client);

    RECT frame = client;
    AdjustWindowRectEx(&frame, GetWindowLongA(dialog_, GWL_STYLE), FALSE, GetWindowLongA(dialog_, GWL_EXSTYLE));
    resize_window(dialog_, width_of(frame), height_of(frame));
}

void CustomBox::add_control(const char* window_class, const char* text, DWORD style, int id, const RECT& place,
                            DWORD extended_style)
{
    CreateWindowExA(extended_style, window_class, text, WS_CHILD | WS_TABSTOP | style, place.left, place.top,
                    width_of(place), height_of(place), dialog_, reinterpret_cast<HMENU>(id), nullptr, nullptr);
}

void CustomBox::add_buttons(int left, int top)
{
    const auto add = [&](int id) {
        const DWORD style = WS_VISIBLE | (id == answers_.front() ? WS_GROUP : 0) |
                            (id == default_answer() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        const RECT place = moved_to({0, 0, button_width(id), height_of(model_)}, left, top);
        add_control(WC_BUTTONA, label_of(id), style, id, place);
        left = place.right + character_.cx;
    };
    std::ranges::for_each(answers_, add);
    if (request_.has_details())
        add(details_button);
}

// The pane is hidden as well as out of sight, so that the Tab key passes it by.
void CustomBox::add_details(const RECT& client)
{
    const int tallest = three_eighths(screen_.bottom);
    const int height = std::clamp(height_of(client), tallest * 2 / 3, tallest);
    const RECT place = moved_to({0, 0, width_of(client) - 2 * margin_, height}, margin_, client.bottom + margin_);
    add_control(WC_EDITA, request_.details, WS_GROUP | WS_VSCROLL | ES_MULTILINE | ES_READONLY, details_pane, place,
                WS_EX_CLIENTEDGE);
}

void CustomBox::command(int id)
{
    if (id == details_button)
        return toggle_details();
    if (id == IDCANCEL && !offers(IDCANCEL))
        id = IDOK;
    if (!offers(id))
        return;
    if (request_.has_check_box())
        *request_.check_state = IsDlgButtonChecked(dialog_, check_box);
    EndDialog(dialog_, id);
}

void CustomBox::toggle_details()
{
    details_shown_ = !details_shown_;
    const RECT frame = window_rect(dialog_);
    const int change = height_of(window_rect(item(details_pane))) + 2 * margin_;
    resize_window(dialog_, width_of(frame), height_of(frame) + (details_shown_ ? change : -change));
    ShowWindow(item(details_pane), details_shown_ ? SW_SHOWNA : SW_HIDE);
    SetDlgItemTextA(dialog_, details_button, kernel_text(details_shown_ ? Text::hide_details : Text::show_details));
}

} // namespace

std::span<const int> answers_of(UINT type)
{
    const auto found = std::ranges::find(button_sets, type & MB_TYPEMASK, &ButtonSet::type);
    const ButtonSet& set = found == std::end(button_sets) ? button_sets[0] : *found;
    return {set.answers, std::ranges::find(set.answers, 0)};
}

int run_custom_box(HINSTANCE instance, HWND owner, const char* caption, const BoxRequest& request)
{
    const Owned<DLGTEMPLATE*, GlobalFree> dialog(BvCreateDialogTemplate(nullptr, &box_dialog, box_items));
    if (!dialog)
        return 0;
    CustomBox box(caption, request);
    return std::max(
        DialogBoxIndirectParamA(instance, dialog.get(), owner, CustomBox::procedure, reinterpret_cast<LPARAM>(&box)),
        0);
}

} // namespace wrapzo
