#include "sfx/extract_progress.h"

#include "kernel/controls.h"
#include "sfx/resource_ids.h"
#include "wrapzo/messages.h"
#include "wrapzo/resources.h"

#include <algorithm>
#include <climits>

namespace wrapzo {
namespace {

constexpr int kilobyte_shift = 10;

UINT message_for(unsigned long error)
{
    constexpr std::pair<unsigned long, UINT> messages[] = {
        {BV_ERROR_MEMORY, IDS_ERROR_MEMORY},   {BV_ERROR_SIGNATURE, IDS_ERROR_SIGNATURE},
        {BV_ERROR_BLOCK, IDS_ERROR_BLOCK},     {BV_ERROR_BUFFER, IDS_ERROR_BUFFER},
        {BV_ERROR_SPACE, IDS_ERROR_SPACE},     {BV_ERROR_VOLUME, IDS_ERROR_VOLUME},
        {BV_ERROR_MISSING, IDS_ERROR_MISSING}, {BV_ERROR_CRC, IDS_ERROR_CRC},
    };
    for (const auto& [code, message] : messages) {
        if (code == error)
            return message;
    }
    return IDS_ERROR_UNKNOWN;
}

struct OverwriteQuestion {
    const Extractor& extractor;
    const char* name;
    bool is_read_only;
};

void fill_question(HWND dialog, const OverwriteQuestion& question)
{
    const std::pair<int, UINT> texts[] = {
        {IDC_ANSWER_YES, IDS_YES},
        {IDC_ANSWER_YES_TO_ALL, IDS_YES_TO_ALL},
        {IDC_ANSWER_NO, IDS_NO},
        {IDC_ANSWER_NO_TO_ALL, IDS_NO_TO_ALL},
        {IDCANCEL, IDS_CANCEL},
        {IDC_EXISTS_MESSAGE, question.is_read_only ? IDS_FILE_READ_ONLY : IDS_FILE_EXISTS},
        {IDC_EXISTS_QUESTION, IDS_OVERWRITE_QUESTION},
    };
    SetWindowTextA(dialog, question.extractor.text(IDS_FILE_EXISTS_CAPTION).c_str());
    for (const auto& [control, text] : texts)
        SetDlgItemTextA(dialog, control, question.extractor.text(text, question.name).c_str());
    center_on_owner(dialog);
}

INT_PTR CALLBACK question_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_INITDIALOG)
        fill_question(dialog, *reinterpret_cast<const OverwriteQuestion*>(lparam));
    else if (message == WM_COMMAND)
        EndDialog(dialog, LOWORD(wparam));
    return message == WM_INITDIALOG || message == WM_COMMAND;
}

} // namespace

ExtractProgress::ExtractProgress(const Extractor& extractor, HWND page)
    : CBvArchiveProgress(page),
      extractor_(extractor),
      bar_(GetDlgItem(page, IDC_PROGRESS_BAR)),
      status_(GetDlgItem(page, IDC_STATUS))
{}

int WINAPI ExtractProgress::SetEntry(const wchar_t* name, unsigned long, long)
{
    SetName(name);
    return OnNotify(BV_NOTIFY_SUBJECT);
}

int WINAPI ExtractProgress::OnError(unsigned long code)
{
    const std::string_view name = name_;
    const std::size_t separator = name.find('|');
    show_failure(message_for(code), separator == name.npos ? "" : name_ + separator + 1);
    SetState(BV_E_CANCELLED);
    return 0;
}

int WINAPI ExtractProgress::OnNotify(unsigned long code)
{
    switch (code) {
    case BV_NOTIFY_EXTRACTING:
        SetWindowTextA(status_, extractor_.text(IDS_EXTRACTING_FILE, name_).c_str());
        break;
    case BV_NOTIFY_ASK_REPLACE:
    case BV_NOTIFY_ASK_READ_ONLY:
        take_floor();
        SetState(is_cancelled_ ? BV_E_CANCELLED : ask_overwrite(code == BV_NOTIFY_ASK_READ_ONLY));
        break;
    case BV_NOTIFY_REPLACED:
    case BV_NOTIFY_SKIPPED:
        // Only now has the engine read the answer.
        give_up_floor();
        break;
    }
    return 0;
}

int WINAPI ExtractProgress::AddProgress(unsigned long bytes_low, long bytes_high)
{
    CBvArchiveProgress::AddProgress(bytes_low, bytes_high);
    const long long kilobytes = running_count_ >> kilobyte_shift;
    if (kilobytes > shown_kilobytes_) {
        SendMessageA(bar_, PBM_DELTAPOS, static_cast<WPARAM>(kilobytes - shown_kilobytes_), 0);
        shown_kilobytes_ = kilobytes;
    }
    return 0;
}

void ExtractProgress::set_total(long long bytes)
{
    SendMessageA(bar_, PBM_SETRANGE32, 0, std::min<long long>(bytes >> kilobyte_shift, INT_MAX));
    SendMessageA(bar_, PBM_SETSTEP, 1, 0);
}

void ExtractProgress::show_failure(UINT message, const std::string& detail)
{
    take_floor();
    if (is_cancelled_ || has_failed_)
        return;
    has_failed_ = true;
    const std::string text = extractor_.text(message, detail.c_str()) + "\n\n" + extractor_.text(IDS_ABORTING);
    BvMessageBox(owner_, text.c_str(), extractor_.text(IDS_ERROR).c_str(), MB_ICONEXCLAMATION);
}

Outcome ExtractProgress::conclude(HRESULT result)
{
    take_floor();
    if (FAILED(result) && result != BV_E_CANCELLED)
        show_failure(IDS_ERROR_UNKNOWN);
    if (has_failed_)
        return Outcome::failed;
    return is_cancelled_ || FAILED(result) ? Outcome::cancelled : Outcome::done;
}

void ExtractProgress::offer_cancel(const std::function<bool()>& confirm)
{
    std::unique_lock lock(floor_lock_);
    if (speaker_ != Speaker::nobody || is_cancelled_)
        return;
    speaker_ = Speaker::page;
    lock.unlock();

    SetState(BV_E_PAUSED);
    is_cancelled_ = confirm();
    Resume(is_cancelled_ ? BV_E_CANCELLED : S_OK);

    lock.lock();
    speaker_ = Speaker::nobody;
    floor_is_free_.notify_one();
}

void ExtractProgress::take_floor()
{
    std::unique_lock lock(floor_lock_);
    floor_is_free_.wait(lock, [this] { return speaker_ != Speaker::page; });
    speaker_ = Speaker::worker;
}

void ExtractProgress::give_up_floor()
{
    const std::scoped_lock lock(floor_lock_);
    if (speaker_ == Speaker::worker)
        speaker_ = Speaker::nobody;
}

HRESULT ExtractProgress::ask_overwrite(bool is_read_only) const
{
    if (extractor_.settings.ExtractToTemp)
        return BV_ANSWER_YES_TO_ALL;
    const OverwriteQuestion question{extractor_, name_, is_read_only};
    switch (BvDialogBoxParam(extractor_.language, MAKEINTRESOURCEA(IDD_FILE_EXISTS), owner_, question_procedure,
                             reinterpret_cast<LPARAM>(&question))) {
    case IDC_ANSWER_YES:
        return BV_ANSWER_YES;
    case IDC_ANSWER_YES_TO_ALL:
        return BV_ANSWER_YES_TO_ALL;
    case IDC_ANSWER_NO:
        return BV_ANSWER_NO;
    case IDC_ANSWER_NO_TO_ALL:
        return BV_ANSWER_NO_TO_ALL;
    default:
        return BV_E_CANCELLED;
    }
}

} // namespace wrapzo
