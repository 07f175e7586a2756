// The drivers for the kernel's AX.25 interfaces. Their option is the name of the interface.
#pragma once

#include "port/driver.h"

namespace kelo {

constexpr int kernel_device_count = 16;

// AX25: packets start with a KISS command byte, and the interface takes KISS parameters.
extern const drv_ops axk_ops;

// NAX25: packets are bare frames.
extern const drv_ops naxk_ops;

} // namespace kelo
