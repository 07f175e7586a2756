// The driver for a KJELO modem on a serial line: one port, and no parameters reach the hardware.
#pragma once

#include "port/driver.h"

namespace kelo {

extern const drv_ops kjelo_ops;

} // namespace kelo
