#include "wizard/text_pages.h"

#include "wizard/dialog.h"

namespace vemsetup {
namespace {

constexpr char engine_version[] = "VemSetup 1.3";

void welcome_pressed(int control)
{
    if (control == IDC_NEXT)
        PostButton(Button::forward);
    else if (control == IDC_WELCOME_EXIT)
        PostButton(Button::exit);
}

void agreement_pressed(int control)
{
    if (control == IDC_NEXT)
        PostButton(Button::forward);
    else if (control == IDC_BACK)
        PostButton(Button::back);
    else if (control == IDC_AGREEMENT_EXIT)
        PostButton(Button::exit);
}

void finish_pressed(int control)
{
    if (control == IDC_FINISH)
        PostButton(IsDlgButtonChecked(wizard.page, IDC_FINISH_CHOICE) ? Button::forward : Button::exit);
}

// A button would take a single "&" as the mark of its access key.
std::string button_label(const std::string& text)
{
    std::string label;
    for (const char c : text)
        label.append(c == '&' ? 2 : 1, c);
    return label;
}

} // namespace

int ShowWelcomePage(Slide direction, const std::string& text)
{
    if (!create_page({IDD_WELCOME, IDC_NEXT, welcome_pressed}, text))
        return engine_step::end;
    set_text(wizard.page, IDC_WELCOME_VERSION, engine_version);
    return SlideIn(direction);
}

int ShowAgreementPage(Slide direction, const std::string& heading, const std::string& agreement)
{
    if (!create_page({IDD_AGREEMENT, IDC_NEXT, agreement_pressed}, heading))
        return engine_step::end;
    set_text(wizard.page, IDC_EDIT, agreement);
    return SlideIn(direction);
}

int ShowFinishPage(Slide direction, const std::string& text, const std::string& choice, bool checked)
{
    if (!create_page({IDD_FINISH, IDC_FINISH, finish_pressed}, text))
        return engine_step::end;
    set_text(wizard.page, IDC_FINISH_CHOICE, button_label(choice));
    CheckDlgButton(wizard.page, IDC_FINISH_CHOICE, checked ? BST_CHECKED : BST_UNCHECKED);
    if (choice.empty())
        ShowWindow(GetDlgItem(wizard.page, IDC_FINISH_CHOICE), SW_HIDE);
    return SlideIn(direction);
}

} // namespace vemsetup
