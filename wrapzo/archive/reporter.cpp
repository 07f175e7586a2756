#include "archive/reporter.h"

#include "archive/platform.h"

namespace wrapzo {
namespace {

unsigned long low_half(std::uint64_t number)
{
    return static_cast<std::uint32_t>(number);
}

long high_half(std::uint64_t number)
{
    return static_cast<std::int32_t>(number >> 32);
}

} // namespace

HRESULT Reporter::fail(ArchiveFault fault, std::string_view context, std::string_view detail) const
{
    if (progress_) {
        set_name(std::string(context).append(detail.empty() ? "" : "|").append(detail));
        progress_->OnError(fault.error);
    }
    return fault.result;
}

void Reporter::announce(std::string_view name, std::uint64_t size, bool with_size) const
{
    if (progress_ && with_size)
        progress_->SetEntry(platform::widen(name).c_str(), low_half(size), high_half(size));
    else
        set_name(name);
}

void Reporter::notify(unsigned long code) const
{
    if (progress_)
        progress_->OnNotify(code);
}

void Reporter::notify(unsigned long code, std::string_view name) const
{
    set_name(name);
    notify(code);
}

HRESULT Reporter::count(std::uint64_t bytes) const
{
    const HRESULT answer = progress_ ? progress_->AddProgress(low_half(bytes), high_half(bytes)) : S_OK;
    return FAILED(answer) ? answer : S_OK;
}

HRESULT Reporter::check() const
{
    return progress_ && progress_->Check() == BV_E_CANCELLED ? BV_E_CANCELLED : S_OK;
}

HRESULT Reporter::advance(std::uint64_t bytes) const
{
    const HRESULT answer = count(bytes);
    return FAILED(answer) ? answer : check();
}

HRESULT Reporter::ask(unsigned long question, std::string_view name)
{
    if (!progress_)
        return replace;
    set_name(name);
    std::optional<HRESULT>& for_all = question == BV_NOTIFY_ASK_READ_ONLY ? for_all_read_only_ : for_all_existing_;
    if (!for_all)
        notify(question);
    const HRESULT answer = for_all ? *for_all : progress_->Check();
    if (answer < BV_ANSWER_YES || answer > BV_ANSWER_NO_TO_ALL)
        return answer;
    if (answer == BV_ANSWER_YES_TO_ALL || answer == BV_ANSWER_NO_TO_ALL)
        for_all = answer;
    const bool replaces = answer == BV_ANSWER_YES || answer == BV_ANSWER_YES_TO_ALL;
    notify(replaces ? BV_NOTIFY_REPLACED : BV_NOTIFY_SKIPPED);
    return replaces ? replace : skip;
}

void Reporter::set_name(std::string_view name) const
{
    if (progress_)
        progress_->SetName(platform::widen(name).c_str());
}

} // namespace wrapzo
