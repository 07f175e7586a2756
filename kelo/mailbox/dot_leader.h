// The dots that lead the eye along a line of the mailbox's listings.
#pragma once

#include <string>

namespace kelo {

// `line` with its first run of blanks turned into dots.
inline std::string blanks_to_dots(std::string line)
{
    for (std::size_t i = line.find(' '); i < line.size() && line[i] == ' '; ++i)
        line[i] = '.';
    return line;
}

} // namespace kelo
