// pftp: connects to another station in the user's name and sends it files with a "#BIN#" header.
#pragma once

#include "command/external.h"

namespace kelo {

// Prints the throughput of a transfer.
void pftp_rate(std::uint32_t bytes, std::uint32_t milliseconds);

// `pftp <call> {<via>}`: a dialogue that lasts until the user says "bye" or either connection ends.
int32_t xcmd_pftp(Arguments argv);

} // namespace kelo
