// Prints the information of monitored frames to the current user. No length from the air is trusted: what is too short
// for its form is shown as a hex dump.
#pragma once

#include "runtime/buffer.h"

namespace kelo {

enum class PayloadStyle { hex, text };

// Sixteen bytes to the line, with offset and characters.
void mon_hexdump(ByteView bytes);

// An IPv4 header on one line and a hex dump of the rest.
void mon_iphdr(ByteView datagram);

// The information of a classified I or UI frame, decoded by its protocol identifier, and a line end.
void mon_decode(const buffer& frame, PayloadStyle style);

} // namespace kelo
