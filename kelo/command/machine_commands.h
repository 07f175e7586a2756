// The node commands that concern the machine: its clock and its reboot.
#pragma once

#include <string_view>

namespace kelo {

// `time [DD MM YY HH MM SS]`: shows the time of day, or sets it from a local time.
void cmd_time(std::string_view arguments);

// `reset`: announces a reboot and gives the user ten seconds to cancel it. On Linux the node leaves the machine alone.
void cmd_reset(std::string_view arguments);

} // namespace kelo
