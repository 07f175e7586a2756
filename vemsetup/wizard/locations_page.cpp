#include "wizard/locations_page.h"

#include "install/file_system.h"
#include "install/formats.h"
#include "payload/names.h"
#include "payload/plan.h"
#include "wizard/dialog.h"
#include "wizard/folder_browser.h"

#include <cctype>

namespace vemsetup {
namespace {

FolderView all_drives()
{
    return {.separator = "\\", .title = "Choose installation folder", .show_drives = true};
}

FolderView start_menu()
{
    return {.root = installation.programs_folder,
            .prefix = "Start->Programs",
            .separator = "->",
            .title = "Choose start menu group"};
}

std::optional<std::uint64_t> required_space()
{
    return RequiredSpace(installation.payload, installation.directive_group);
}

void show_locations()
{
    const std::string& folder = installation.install_folder;
    std::string label = "Available space";
    if (has_drive_letter(folder))
        label += std::string(" on ") + static_cast<char>(std::toupper(folder[0]));
    set_text(wizard.page, IDC_LOCATIONS_FOLDER, without_backslash(folder));
    set_text(wizard.page, IDC_LOCATIONS_GROUP, display_form(start_menu(), installation.group_folder));
    set_text(wizard.page, IDC_LOCATIONS_FREE_LABEL, label + ':');
    set_text(wizard.page, IDC_LOCATIONS_FREE, FormatSize(free_space(root_of(folder))));
}

// The message that brings up the warning about this system, if there is one to give.
std::optional<UINT> system_objection()
{
    if (!is_accepted(installation.os_type, installation.os_demands))
        return wizard_message::incompatible_windows;
    if (is_nt_family(installation.os_type) && installation.os_demands.administrator && !IsAdministrator())
        return wizard_message::not_administrator;
    return std::nullopt;
}

void warn(const std::string& text)
{
    show_box(wizard.page, text, MB_ICONWARNING);
}

void begin_installing()
{
    if (const auto objection = system_objection()) {
        SendMessageA(wizard.window, *objection, 0, 0);
        return;
    }
    const std::string root = root_of(installation.install_folder);
    const auto available = free_space(root);
    const auto required = required_space();
    if (available && required && *available >= *required)
        PostButton(Button::forward);
    else
        warn("You do not have sufficient disk space on drive " + root + " to install " + installation.product +
             ". You will need to free up some space before you will be able to perform this installation.");
}

void browse(const FolderView& view, std::string& folder)
{
    if (FolderBrowserDlg(wizard.page, view, folder))
        show_locations();
}

void pressed(int control)
{
    if (control == IDC_NEXT)
        begin_installing();
    else if (control == IDC_BACK)
        PostButton(Button::back);
    else if (control == IDC_LOCATIONS_BROWSE_FOLDER)
        browse(all_drives(), installation.install_folder);
    else if (control == IDC_LOCATIONS_BROWSE_GROUP)
        browse(start_menu(), installation.group_folder);
}

} // namespace

int ShowLocationsPage(Slide direction, const std::string& text)
{
    if (!create_page({IDD_LOCATIONS, IDC_NEXT, pressed}, text))
        return engine_step::end;
    show_locations();
    set_text(wizard.page, IDC_LOCATIONS_REQUIRED, FormatSize(required_space()));
    set_text(wizard.page, IDC_LOCATIONS_OS_NAME, os_name(installation.os_type));
    set_text(wizard.page, IDC_LOCATIONS_OS_VERSION, os_numbers(installation.os_version));

    const int answer = SlideIn(direction);
    if (const auto objection = system_objection())
        PostMessageA(wizard.window, *objection, 0, 0);
    return answer;
}

void warn_incompatible_windows()
{
    warn("Unfortunately this version of " + installation.product +
         " is not compatible with the version of Windows you are running. You will not be able to install the "
         "program. Please check our website at " +
         installation.web_site + " for information regarding possible other versions.");
}

void warn_not_administrator()
{
    warn("The setup program for " + installation.product +
         " requires that you are logged on as Administrator or part of the Administrator group. Please exit the "
         "program, log off, then log on again with an adequate priviledge level.\n\nIf you are not responsible for "
         "this machine then please contact your system administrator instead.");
}

} // namespace vemsetup
