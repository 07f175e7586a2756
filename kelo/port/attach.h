// The commands that bind drivers to devices and logical ports, and their listings.
#pragma once

#include "port/device.h"

namespace kelo {

// attach [<device> <driver> [<first port>/<count>] [<driver options>]]
void cmd_attach(std::string_view arguments);

// detach <device>
void cmd_detach(std::string_view arguments);

// Prints the status of every attached driver, with `details` also what else a driver has to show.
void attach_list(bool details = false);

// Frees the device and its logical ports, unless it is free or busy, and says which. The caller holds the table lock.
void dev_detach(dev_entry& device);

// Detaches every device, at shutdown.
void dev_detachall();

} // namespace kelo
