// The drivers for a ring of TNCs on one serial line. Only the holder of the token may send.
#pragma once

#include "port/driver.h"

namespace kelo {

extern const drv_ops trkiss_ops;

// The same with a checksum on every data frame.
extern const drv_ops trsmack_ops;

} // namespace kelo
