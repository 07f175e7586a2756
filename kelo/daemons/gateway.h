// Trelvo, a scripted gateway. Each of its channels A to D holds one outgoing connection and answers that connection's
// events with lines of a script:
//
//     A:onstart c A: N0FAR
//     A:oninfo "login*" q A: guest
#pragma once

#include "command/external.h"

namespace kelo {

// `trelvo [script]`: runs until it is stopped or the script says "b".
int32_t xcmd_trelvo(Arguments argv);

} // namespace kelo
