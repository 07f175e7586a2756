// The ECHO driver: every frame comes back at once on the port that sent it.
#pragma once

#include "port/driver.h"

namespace kelo {

extern const drv_ops echo_ops;

} // namespace kelo
