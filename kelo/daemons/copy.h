// The external command `cp`.
#pragma once

#include "command/external.h"

namespace kelo {

// `cp <pattern>... <target>`: copies each match to the target file, or into the target if that ends in a separator.
// Stops at the first failure, which leaves that target as it was.
int32_t xcmd_cp(Arguments argv);

} // namespace kelo
