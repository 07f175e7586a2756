// Makes the product known to Windows: its key, its App Paths and Uninstall entries, and its start after a restart.
#pragma once

#include "install/installation.h"

namespace vemsetup {

// How far WriteRegistry moves the progress bar.
constexpr int registry_steps = 4;

// Writes the entries and copies the uninstaller, moving the last progress bar on from `base` of `total`. Answers done,
// aborted or error.
int WriteRegistry(int base, int total);

// Has the uninstaller start a program after the next boot: by default the main program, under the product's name.
bool WriteRunOnce(const std::optional<std::string>& program = {}, const std::string& arguments = "",
                  const std::optional<std::string>& description = {});

// The full path of the installed main program.
std::string main_program_path();

} // namespace vemsetup
