// The kernels that read and write each pixel type.
#pragma once

#include "wrapzo/exchange.h"

namespace wrapzo::imaging {

// Whether a type can be read and written through 8-bit working pixels.
bool has_direct_kernels(BVPIXELTYPE type);

// Sets a record's readers and writers from its two types and its flags.
void select_exchange_kernels(BVXCHGFUNCS& record);

} // namespace wrapzo::imaging
