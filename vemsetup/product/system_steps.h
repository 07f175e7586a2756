// The last phase of the product's installation, and the changes in it that prepare Windows 9x for playing audio and
// CDs. None of those changes is logged.
#pragma once

#include "install/installation.h"

namespace vemsetup {

enum class SystemChange { none, error, needs_restart };

// Makes the shortcuts and registrations, prepares Windows 9x, and registers the file types. Answers done, aborted or
// error.
int link_and_adjust_system();

// Installs the audio driver over any version that is there, to be loaded at boot.
SystemChange InstallVxd();

// The disk cache size in KB for a machine with so many bytes of memory.
std::uint32_t disk_cache_size(std::uint32_t memory);

// Fixes the disk cache at the size for this machine.
SystemChange SetVcache();

// Switches auto-insert off for every SCSI device in the tree of the devices that are present.
SystemChange DisableCdAutoInsert(HKEY device_tree = HKEY_DYN_DATA);

} // namespace vemsetup
