// The daemons and utilities that the sysop can run by name.
#pragma once

#include "command/external.h"

namespace kelo {

std::span<const daemon_row> daemon_table();

} // namespace kelo
