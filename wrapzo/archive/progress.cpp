#include "wrapzo/archive_progress.h"

#include "archive/names.h"
#include "archive/platform.h"
#include "kernel/portable/text_sink.h"

#include <algorithm>

using namespace wrapzo;

namespace {

long long joined(unsigned long low, long high)
{
    return static_cast<long long>(high) << 32 | static_cast<std::uint32_t>(low);
}

} // namespace

void* CBvHeapObject::operator new(std::size_t bytes) noexcept
{
    return platform::allocate_global(bytes);
}

void CBvHeapObject::operator delete(void* block) noexcept
{
    platform::free_global(block);
}

CBvArchiveProgress::CBvArchiveProgress() : CBvArchiveProgress(nullptr) {}

CBvArchiveProgress::CBvArchiveProgress(HWND owner) : owner_(owner), semaphore_(platform::create_semaphore()) {}

CBvArchiveProgress::~CBvArchiveProgress()
{
    platform::close_semaphore(semaphore_);
}

int WINAPI CBvArchiveProgress::SetEntry(const wchar_t* name, unsigned long size_low, long size_high)
{
    SetName(name);
    entry_size_ = joined(size_low, size_high);
    running_count_ = std::min(running_count_, entry_size_);
    return OnNotify(BV_NOTIFY_SUBJECT);
}

int WINAPI CBvArchiveProgress::OnError(unsigned long)
{
    return 0;
}

int WINAPI CBvArchiveProgress::OnNotify(unsigned long)
{
    return 0;
}

int WINAPI CBvArchiveProgress::AddProgress(unsigned long bytes_low, long bytes_high)
{
    if (__builtin_add_overflow(running_count_, joined(bytes_low, bytes_high), &running_count_))
        running_count_ = INT64_MAX;
    return 0;
}

HRESULT WINAPI CBvArchiveProgress::Check()
{
    // The semaphore may still hold a release from an earlier Resume, so only the state says when a pause is over.
    for (;;) {
        HRESULT state = state_;
        if (state == BV_E_PAUSED)
            platform::wait_for_semaphore(semaphore_);
        else if (state_.compare_exchange_weak(state, 0))
            return state;
    }
}

void WINAPI CBvArchiveProgress::SetState(HRESULT state)
{
    state_ = state;
}

void WINAPI CBvArchiveProgress::Resume(HRESULT state)
{
    state_ = state;
    platform::release_semaphore(semaphore_);
}

void WINAPI CBvArchiveProgress::SetName(const wchar_t* name)
{
    try {
        copy_text(name_, sizeof name_, shortened(platform::narrow(name ? name : L""), longest_path));
    } catch (const std::bad_alloc&) {
        *name_ = '\0';
    }
}
