#include "sfx/wizard.h"

#include "archive/names.h"
#include "kernel/controls.h"
#include "kernel/geometry.h"
#include "kernel/portable/text_sink.h"
#include "sfx/resource_ids.h"
#include "wrapzo/messages.h"
#include "wrapzo/resources.h"

namespace wrapzo {
namespace {

constexpr UINT finish_message = WM_APP;

// In pixels; the title's edges count from the banner's height.
constexpr int title_font_height = 12;
constexpr int title_top = 31;
constexpr int title_bottom = 51;

OwnedGdi<HFONT> create_title_font(const char* face)
{
    LOGFONTA font{.lfHeight = title_font_height, .lfWeight = FW_BOLD, .lfCharSet = DEFAULT_CHARSET};
    copy_text(font.lfFaceName, sizeof font.lfFaceName, face);
    return OwnedGdi<HFONT>(CreateFontIndirectA(&font));
}

} // namespace

Outcome WizardPage::run()
{
    BvDialogBoxParam(extractor_.language, MAKEINTRESOURCEA(dialog_), nullptr, procedure,
                     reinterpret_cast<LPARAM>(this));
    if (!outcome_)
        extractor_.warn(BV_NO_OWNER, IDS_ERROR_UNKNOWN);
    return outcome_.value_or(Outcome::failed);
}

void WizardPage::finish(Outcome outcome) const
{
    PostMessageA(window_, finish_message, static_cast<WPARAM>(outcome), 0);
}

bool WizardPage::confirm_cancel() const
{
    return BvMessageBox(window_, extractor_.text(IDS_CANCEL_QUESTION).c_str(),
                        extractor_.text(IDS_CANCEL_CAPTION).c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void WizardPage::focus(int id) const
{
    SendMessageA(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control(id)), TRUE);
}

INT_PTR CALLBACK WizardPage::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(window, GWLP_USERDATA, lparam);
        reinterpret_cast<WizardPage*>(lparam)->start(window);
        return FALSE;
    }
    WizardPage* const page = window_state<WizardPage>(window);
    if (!page)
        return FALSE;
    switch (message) {
    case WM_PAINT:
        page->paint();
        return TRUE;
    case WM_COMMAND:
        page->on_command(LOWORD(wparam), HIWORD(wparam));
        return TRUE;
    case finish_message:
        page->end(static_cast<Outcome>(wparam));
        return TRUE;
    default:
        return FALSE;
    }
}

void WizardPage::start(HWND window)
{
    window_ = window;
    SetWindowTextA(window, shortened(extractor_.text(IDS_WIZARD_CAPTION), longest_path).c_str());
    send_message(window, WM_SETICON, ICON_BIG, BvLoadIcon(extractor_.language, MAKEINTRESOURCEA(IDI_PACKAGE)));
    if (const std::optional<POINT>& position = extractor_.page_position)
        move_window(window, position->x, position->y);
    else
        center_on_owner(window);
    on_start();
}

void WizardPage::paint() const
{
    PAINTSTRUCT painting;
    const HDC dc = BeginPaint(window_, &painting);
    RECT client;
    GetClientRect(window_, &client);
    extractor_.banner.draw(dc, width_of(client));
    {
        const OwnedGdi<HFONT> font = create_title_font(extractor_.settings.TitleFont);
        const Selection selection(dc, font.get());
        RECT place = window_rect(control(title_guide_), window_);
        place.top = extractor_.banner.height() + title_top;
        place.bottom = extractor_.banner.height() + title_bottom;
        SetTextColor(dc, extractor_.settings.title_colour());
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, extractor_.text(title_).c_str(), -1, &place, DT_SINGLELINE | DT_VCENTER);
    }
    EndPaint(window_, &painting);
}

void WizardPage::end(Outcome outcome)
{
    const RECT place = window_rect(window_);
    extractor_.page_position = POINT{place.left, place.top};
    outcome_ = outcome;
    EndDialog(window_, outcome == Outcome::cancelled ? IDCANCEL : IDOK);
}

} // namespace wrapzo
