// Naming and removing the mailbox's working files.
#pragma once

#include <string>
#include <string_view>

namespace kelo {

// The next name for a temporary file: 0000.TMP, 0001.TMP and so on.
std::string mbx_tmpname();

// Tries once to remove each file that matches the pattern.
void file_remove_all(std::string_view pattern);

} // namespace kelo
