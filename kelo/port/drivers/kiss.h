// The drivers for a KISS TNC on a serial line. A frame starts with one byte that holds the sub-port and the command.
#pragma once

#include "port/driver.h"

namespace kelo {

extern const drv_ops kiss_ops;

// These send every frame with a checksum, and take frames with or without.
extern const drv_ops smack_ops;
extern const drv_ops rmnc_ops;

} // namespace kelo
