#include "wizard/progress_page.h"

#include "install/registration.h"
#include "payload/names.h"
#include "wizard/dialog.h"
#include "wizard/install_worker.h"
#include "wizard/newer_file_dialog.h"

#include <array>
#include <utility>

#include <commctrl.h>

namespace vemsetup {
namespace {

constexpr int bar_range = 200;
constexpr std::array bar_controls = {IDC_PROGRESS_VALIDATION, IDC_PROGRESS_FILES, IDC_PROGRESS_REGISTRATION};

// Set before the worker starts, which may not read wizard.page: the main thread can clear that at any time.
HWND progress_page = nullptr;

bool replace_newer(const std::string& path, FileVersion existing, FileVersion entry)
{
    return NewerFileDlg(progress_page, path, existing, entry);
}

void pressed(int control)
{
    if (control == IDC_NEXT)
        PostButton(Button::forward);
    else if (control == IDC_PROGRESS_ABORT)
        offer_abort();
}

} // namespace

int ShowProgressPage(Slide direction, const std::string& text)
{
    installation.install_folder = with_backslash(installation.install_folder);
    installation.group_folder = with_backslash(installation.group_folder);
    installation.log_path = install_log_path(main_program_path());
    installation.abort_request = false;
    installation.feedback = {SetProgress, replace_newer};

    if (!create_page({IDD_PROGRESS, IDC_PROGRESS_ABORT, pressed, false}, text))
        return engine_step::end;
    progress_page = wizard.page;
    for (const int bar : bar_controls)
        SendDlgItemMessageA(progress_page, bar, PBM_SETRANGE, 0, MAKELPARAM(0, bar_range));
    if (SlideIn(direction) != result::handled)
        return engine_step::end;

    if (start_install_worker())
        return result::handled;
    ShowSetupError(SetupError::general);
    return engine_step::end;
}

void SetProgress(ProgressBar bar, std::uint64_t position, std::uint64_t total)
{
    const auto shown = static_cast<WPARAM>(total == 0 ? 0 : position * bar_range / total);
    SendDlgItemMessageA(progress_page, bar_controls[static_cast<std::size_t>(bar)], PBM_SETPOS, shown, 0);
}

void offer_abort()
{
    // The main window stays enabled under the question, and closing it leads here again.
    static bool asking = false;
    if (!wizard.page_active || installation.abort_request || std::exchange(asking, true))
        return;
    const int answer = show_box(progress_page,
                                "VemSetup is busy installing files. It is far better to let it finish, then remove the "
                                "application with Add/Remove Programs rather than abort it now. Do you really wish to "
                                "abort this process?",
                                MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    asking = false;

    // The worker has gone on meanwhile, and may have finished.
    if (IsWindowEnabled(GetDlgItem(progress_page, IDC_NEXT))) {
        focus_button(progress_page, IDC_NEXT);
    } else if (answer == IDYES) {
        EnableWindow(GetDlgItem(progress_page, IDC_PROGRESS_ABORT), FALSE);
        installation.abort_request = true;
    }
}

void show_installed()
{
    const HWND abort_button = GetDlgItem(progress_page, IDC_PROGRESS_ABORT);
    EnableWindow(GetDlgItem(progress_page, IDC_NEXT), TRUE);
    if (IsWindowEnabled(progress_page))
        focus_button(progress_page, IDC_NEXT);
    EnableWindow(abort_button, FALSE);
    ShowWindow(abort_button, SW_HIDE);
    set_text(progress_page, IDC_MESSAGE, "Installation successfull. Click the \"Next\" button to continue.");
}

} // namespace vemsetup
