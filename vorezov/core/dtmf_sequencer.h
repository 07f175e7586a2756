// Assembles the DTMF keys of successive capture blocks into codes, and codes into commands.
#pragma once

#include "core/dtmf_codes.h"

#include <optional>
#include <string>

namespace vorezov {

struct Command {
    Action action;
    int value = 0;
};

class DtmfSequencer {
public:
    // Takes one block's key, if it had one. True when a pause has just followed a key, so that the code received so
    // far is to be evaluated.
    bool feed(std::optional<char> digit);

    // The command that the code received so far completes, if it completes one.
    std::optional<Command> evaluate(const DtmfCodes& codes, bool automatic);

    // The code being received, or the last one obeyed.
    const std::string& shown() const { return shown_; }

private:
    std::optional<Command> evaluate_value();
    void forget_code();
    void forget_action();

    std::string dtmfCode;
    int dtmfSilentBlocks = 0;
    Action dtmfPendingAction = Action::nil;
    std::string dtmfParamBase;
    std::string shown_;
};

} // namespace vorezov
