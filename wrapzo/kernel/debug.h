// What the debug output keeps for the whole process.
#pragma once

namespace wrapzo {

// Closes the debug file or device, so that the next text sets it up again from the profile. For tests, which share
// one process.
void forget_debug_file();

} // namespace wrapzo
