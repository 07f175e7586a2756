// The CU driver: single bytes between a serial line and one process, without any framing.
//
// Reading PortParam::data takes the next byte from the line, or gives -1; the reader is triggered when there is
// another, so it must detach the driver before it ends. Setting it sends a byte, which is lost unless
// PortParam::txlevel is 0.
#pragma once

#include "port/driver.h"

namespace kelo {

extern const drv_ops cu_ops;

} // namespace kelo
