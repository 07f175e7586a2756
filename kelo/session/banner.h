// The greeting on the operator's terminal, which the mailbox shows as its version.
#pragma once

namespace kelo {

// Prints the version, the node's sizes, its modems and its name to the current output.
void banner();

} // namespace kelo
