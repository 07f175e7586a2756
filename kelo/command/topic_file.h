// Finding the script or text that a typed word names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The file in the working directory that is named by the first eight characters of `word` and by `extension`, or else
// the first one whose name begins that way. Case does not matter; '?' in the word reads as 'h' and '*' as 'a'.
// A word that is empty or holds a path separator, a blank or a control character names nothing.
std::optional<std::string> find_topic_file(std::string_view word, std::string_view extension);

} // namespace kelo
