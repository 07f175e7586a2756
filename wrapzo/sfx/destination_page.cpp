// The wizard's first page, where the user chooses the folder.
#include "sfx/wizard.h"

#include "archive/names.h"
#include "sfx/destination.h"
#include "sfx/resource_ids.h"
#include "wrapzo/archive.h"
#include "wrapzo/file_dialogs.h"
#include "wrapzo/numbers.h"

namespace wrapzo {
namespace {

// More than any folder that fits in a path, so that the edit never cuts a typed one to a folder that does fit.
constexpr WPARAM typed_folder_chars = 2 * longest_path;

// The string that says why a text cannot be the destination, or 0.
UINT objection_to(const std::string& folder)
{
    if (folder.empty())
        return IDS_INVALID_FOLDER;
    if (as_folder(folder) == root_of(as_folder(folder)) && folder.find_first_of(":\\") != folder.npos)
        return IDS_ROOT_FOLDER;
    return key_of(folder).find_first_of(u"\"*<>?|") != NameKey::npos ? IDS_INVALID_FOLDER : 0;
}

bool has_room(const Extractor& extractor)
{
    CArchive2 package;
    package.Open(extractor.package_path.c_str(), BV_ARCHIVE_READ, nullptr);
    const bool is_enough = package.IsSpaceForExtractAll(extractor.destination.c_str(), 0) == S_OK;
    package.Close();
    return is_enough;
}

class DestinationPage final : public WizardPage {
public:
    explicit DestinationPage(Extractor& extractor)
        : WizardPage(extractor, IDD_DESTINATION, IDS_DESTINATION_TITLE, IDC_FOLDER)
    {}

private:
    void on_start() override
    {
        SendMessageA(control(IDC_FOLDER), EM_LIMITTEXT, typed_folder_chars, 0);
        SetWindowTextA(control(IDC_FOLDER), extractor_.destination.c_str());
        focus(IDC_NEXT);
    }

    void on_command(int id, int notification) override
    {
        if (id == IDC_FOLDER && notification == EN_CHANGE)
            EnableWindow(control(IDC_NEXT), GetWindowTextLengthA(control(IDC_FOLDER)) > 0);
        else if (id == IDC_CHANGE)
            browse();
        else if (id == IDC_NEXT)
            go_on();
        else if (id == IDCANCEL && confirm_cancel())
            finish(Outcome::cancelled);
    }

    void browse()
    {
        char folder[MAX_PATH] = "";
        GetWindowTextA(control(IDC_FOLDER), folder, sizeof folder);
        if (SUCCEEDED(BvSelectDirectoryDlgEx(window_, "Select Directory", folder, sizeof folder, TRUE, TRUE)))
            SetWindowTextA(control(IDC_FOLDER), folder);
    }

    // All of it: a folder that the edit or the browser holds may be longer than a path.
    std::string folder_text() const
    {
        std::string text(GetWindowTextLengthA(control(IDC_FOLDER)) + 1, '\0');
        GetWindowTextA(control(IDC_FOLDER), text.data(), std::ssize(text));
        BvStripWhiteSpace(text.data());
        return text.c_str();
    }

    void go_on()
    {
        const UINT objection = take_destination(folder_text());
        if (objection == 0)
            return finish(Outcome::done);
        extractor_.warn(window_, objection);
        focus(IDC_FOLDER);
    }

    UINT take_destination(const std::string& folder)
    {
        if (const UINT objection = objection_to(folder))
            return objection;
        extractor_.destination = folder;
        if (!fits_in_a_path(extractor_))
            return IDS_PATH_TOO_LONG;
        if (const UINT failure = create_destination(extractor_))
            return failure;
        if (has_room(extractor_))
            return 0;
        remove_created_folders(extractor_);
        return IDS_DESTINATION_FULL;
    }
};

} // namespace

Outcome run_destination_page(Extractor& extractor)
{
    return DestinationPage(extractor).run();
}

} // namespace wrapzo
