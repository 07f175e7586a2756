// Searching and dividing the texts of tests.
#pragma once

#include <algorithm>
#include <string_view>

namespace kelo::test {

inline bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// `text` up to the first `separator`, or all of it. Moves `text` behind the separator.
inline std::string_view split_off(std::string_view& text, char separator)
{
    const std::string_view first = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(first.size() + 1, text.size()));
    return first;
}

} // namespace kelo::test
