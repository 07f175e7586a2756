#include "core/dtmf_sequencer.h"

#include "core/numbers.h"

namespace vorezov {
namespace {

constexpr int blocks_between_digits = 2;
constexpr int blocks_before_discarding = 25;
constexpr std::size_t longest_value = 100;

// Anyone on the air can send keys without end.
constexpr std::size_t longest_code = 1024;

} // namespace

bool DtmfSequencer::feed(std::optional<char> digit)
{
    if (digit) {
        if (dtmfCode.empty() || (dtmfSilentBlocks >= blocks_between_digits && dtmfCode.size() < longest_code))
            dtmfCode += *digit;
        else
            dtmfCode.back() = *digit;
        shown_ = dtmfCode;
        dtmfSilentBlocks = 0;
        return false;
    }
    if (dtmfCode.empty())
        return false;
    if (++dtmfSilentBlocks > blocks_before_discarding)
        *this = {};
    return dtmfSilentBlocks == blocks_between_digits;
}

std::optional<Command> DtmfSequencer::evaluate(const DtmfCodes& codes, bool automatic)
{
    const auto action = codes.find(dtmfCode);
    if (!action)
        return evaluate_value();
    if (takes_value(*action) && !(automatic && manual_only(*action))) {
        dtmfParamBase = dtmfCode;
        dtmfPendingAction = *action;
        return std::nullopt;
    }
    forget_code();
    if (takes_value(*action))
        return std::nullopt;
    return Command{*action};
}

std::optional<Command> DtmfSequencer::evaluate_value()
{
    if (dtmfPendingAction == Action::nil)
        return std::nullopt;
    if (!dtmfCode.starts_with(dtmfParamBase + '*')) {
        forget_action();
        return std::nullopt;
    }
    std::string digits = dtmfCode.substr(dtmfParamBase.size() + 1, longest_value);
    const std::size_t star = digits.find('*');
    if (star == std::string::npos)
        return std::nullopt;

    const Action action = dtmfPendingAction;
    forget_action();
    const auto value = to_number(digits.erase(star, 1));
    if (!value)
        return std::nullopt;
    forget_code();
    return Command{action, *value};
}

void DtmfSequencer::forget_code()
{
    dtmfCode.clear();
    dtmfSilentBlocks = 0;
}

void DtmfSequencer::forget_action()
{
    dtmfPendingAction = Action::nil;
    dtmfParamBase.clear();
}

} // namespace vorezov
