// The driver behind every free port. It sends nothing and keeps no settings.
#pragma once

#include "port/driver.h"

namespace kelo {

extern const drv_ops null_ops;

// Its operations, for drivers that have no ports either.
bool null_send(drv_instance* instance, int subport, ByteView frame);
std::int32_t null_getparam(drv_instance* instance, int subport, PortParam id);
void null_setparam(drv_instance* instance, int subport, PortParam id, std::int32_t value);

} // namespace kelo
