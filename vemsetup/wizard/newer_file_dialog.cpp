#include "wizard/newer_file_dialog.h"

#include "install/formats.h"
#include "wizard/dialog.h"
#include "wizard/resource_ids.h"

namespace vemsetup {
namespace {

struct Question {
    std::string path;
    FileVersion existing;
    FileVersion entry;
};

std::string describe(FileVersion file)
{
    return FormatDateStamp(file.time) + " (" + FormatSize(file.size) + ')';
}

INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    const auto* question = dialog_state<Question>(dialog, message, lparam);
    if (message == WM_INITDIALOG) {
        set_text(dialog, IDC_NEWER_EXISTING_PATH, question->path);
        set_text(dialog, IDC_NEWER_EXISTING_VERSION, describe(question->existing));
        set_text(dialog, IDC_NEWER_ENTRY_PATH, question->path);
        set_text(dialog, IDC_NEWER_ENTRY_VERSION, describe(question->entry));
        focus_button(dialog, IDC_NEWER_KEEP_ALL);
    } else if (message == WM_COMMAND && LOWORD(wparam) != IDCANCEL) {
        EndDialog(dialog, LOWORD(wparam));
    }
    return FALSE;
}

} // namespace

bool NewerFileDlg(HWND owner, const std::string& path, FileVersion existing, FileVersion entry)
{
    static std::optional<bool> answer_for_all;
    if (answer_for_all)
        return *answer_for_all;

    Question question{path, existing, entry};
    const INT_PTR button = run_dialog(owner, IDD_NEWER_FILE, procedure, &question);
    if (button == IDC_NEWER_REPLACE || button == IDC_NEWER_KEEP)
        return button == IDC_NEWER_REPLACE;
    answer_for_all = button == IDC_NEWER_REPLACE_ALL;
    return *answer_for_all;
}

} // namespace vemsetup
