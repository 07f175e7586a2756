// The SLIP driver: IP datagrams on a serial line, outside the logical ports.
#pragma once

#include "port/driver.h"

namespace kelo {

extern const drv_ops slip_ops;

// Sends the datagram in `chain` through an instance of this driver and frees the chain.
void kiss_slipsend(drv_instance* instance, buffer* chain);

} // namespace kelo
