// Shows the engine's progress on the wizard's page, and puts its questions and errors to the user.
#pragma once

#include "sfx/extractor.h"
#include "wrapzo/archive_progress.h"

#include <condition_variable>
#include <functional>
#include <mutex>

namespace wrapzo {

// All but `offer_cancel` belongs to the worker thread.
class ExtractProgress final : public CBvArchiveProgress {
public:
    ExtractProgress(const Extractor& extractor, HWND page);

    int WINAPI SetEntry(const wchar_t* name, unsigned long size_low, long size_high) override;
    int WINAPI OnError(unsigned long code) override;
    int WINAPI OnNotify(unsigned long code) override;
    int WINAPI AddProgress(unsigned long bytes_low, long bytes_high) override;

    void set_total(long long bytes);

    // Shows why the extraction is aborted, unless the user has cancelled it or has been told already.
    void show_failure(UINT message, const std::string& detail = "");

    // How an extraction with this result has ended; a failure that nothing has explained yet is shown now.
    Outcome conclude(HRESULT result);

    // Holds the worker while `confirm` asks the user, and then stops it or lets it go on. Does nothing while the worker
    // has a question of its own, or after `conclude`.
    void offer_cancel(const std::function<bool()>& confirm);

private:
    // Who is talking to the user. The engine's state holds one value, so only one side at a time may set it.
    enum class Speaker { nobody, page, worker };

    void take_floor();
    void give_up_floor();
    HRESULT ask_overwrite(bool is_read_only) const;

    const Extractor& extractor_;
    HWND bar_;
    HWND status_;
    long long shown_kilobytes_ = 0;
    bool has_failed_ = false;
    std::atomic<bool> is_cancelled_ = false;
    std::mutex floor_lock_;
    std::condition_variable floor_is_free_;
    Speaker speaker_ = Speaker::nobody;
};

} // namespace wrapzo
