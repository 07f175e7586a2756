// The kernels that combine two working pixels.
#pragma once

#include "wrapzo/exchange.h"

namespace wrapzo::imaging {

// Sets a record's blend kernels from its flags and the mode in its parameters. False for an unknown mode.
bool select_blend_kernels(BVXCHGFUNCS& record);

} // namespace wrapzo::imaging
