// The SRPM driver: a multi-port TNC on a serial line, which the node polls once a second.
#pragma once

#include "port/driver.h"

namespace kelo {

extern const drv_ops srpm_ops;

} // namespace kelo
