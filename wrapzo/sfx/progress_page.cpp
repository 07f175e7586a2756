// The wizard's second page, and the worker thread that extracts the package while it is shown.
#include "sfx/wizard.h"

#include "archive/names.h"
#include "sfx/destination.h"
#include "sfx/extract_progress.h"
#include "sfx/resource_ids.h"
#include "wrapzo/archive.h"
#include "wrapzo/messages.h"

namespace wrapzo {
namespace {

HRESULT extract_open_package(CArchive2& package, Extractor& extractor, ExtractProgress& progress)
{
    const std::string& destination = extractor.destination;
    if (const UINT failure = create_destination(extractor)) {
        progress.show_failure(failure);
        return BV_E_FILE_CREATE;
    }
    if (package.IsSpaceForExtractAll(destination.c_str(), 0) != S_OK) {
        remove_created_folders(extractor);
        progress.show_failure(IDS_ERROR_SPACE, root_of(destination));
        return BV_E_NO_SPACE;
    }
    long long total = 0;
    package.GetSizeExtractAll(total);
    progress.set_total(total);
    return package.ExtractAll(destination.c_str(), 0);
}

HRESULT extract_package(Extractor& extractor, ExtractProgress& progress)
{
    CArchive2 package;
    HRESULT result = package.Open(extractor.package_path.c_str(), BV_ARCHIVE_READ, &progress);
    if (SUCCEEDED(result))
        result = extract_open_package(package, extractor, progress);
    package.Close();
    return result;
}

class ProgressPage final : public WizardPage {
public:
    explicit ProgressPage(Extractor& extractor)
        : WizardPage(extractor, IDD_PROGRESS, IDS_EXTRACTING_TITLE, IDC_PROGRESS_BAR)
    {}

    ~ProgressPage()
    {
        if (worker_)
            WaitForSingleObject(worker_.get(), INFINITE);
    }

private:
    // The worker may have a question at once, and that must not come up in front of a page that is not there yet.
    void on_start() override
    {
        SetWindowTextA(control(IDC_PLEASE_WAIT), extractor_.text(IDS_PLEASE_WAIT).c_str());
        focus(IDCANCEL);
        ShowWindow(window_, SW_SHOW);
        progress_.emplace(extractor_, window_);
        worker_.reset(CreateThread(nullptr, 0, work, this, 0, nullptr));
        if (!worker_)
            finish(progress_->conclude(E_OUTOFMEMORY));
    }

    void on_command(int id, int) override
    {
        if (id == IDCANCEL && progress_)
            progress_->offer_cancel([this] { return confirm_cancel(); });
    }

    static DWORD WINAPI work(void* parameter)
    {
        ProgressPage& page = *static_cast<ProgressPage*>(parameter);
        page.finish(page.progress_->conclude(extract_package(page.extractor_, *page.progress_)));
        return 0;
    }

    std::optional<ExtractProgress> progress_;
    Owned<HANDLE, CloseHandle> worker_;
};

} // namespace

Outcome run_progress_page(Extractor& extractor)
{
    return ProgressPage(extractor).run();
}

} // namespace wrapzo
