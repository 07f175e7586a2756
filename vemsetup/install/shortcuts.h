// Shortcuts in the Start menu and on the desktop. The calling thread must have initialised COM.
#pragma once

#include "install/installation.h"

namespace vemsetup {

// The number of shortcuts that MakeShortcuts will make.
int shortcut_count();

// Makes the shortcuts of the ?MakeLinks group, moving the last progress bar on from `base` of `total`. Answers done,
// aborted or error.
int MakeShortcuts(int base, int total);

// Makes the shortcut that one entry describes.
bool MakeShortcut(int index);

// Saves a shell link, creating its folder. It is logged only once it has been saved.
bool CreateShellLink(const std::string& path, const std::string& target, const std::string& arguments,
                     WriteFlags flags = {});

} // namespace vemsetup
