// The greeting on the operator's terminal.
#pragma once

namespace kelo {

// Prints the version, the node's sizes, its modems and its name to the current output.
void banner();

} // namespace kelo
