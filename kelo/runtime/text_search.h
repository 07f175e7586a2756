// Searching a text without regard to case.
#pragma once

#include "runtime/text.h"

#include <algorithm>

namespace kelo {

// Where `pattern` first occurs in `text`. An empty pattern is found at the start.
inline std::optional<std::size_t> stristr(std::string_view text, std::string_view pattern)
{
    const auto match = std::ranges::search(text, pattern, {}, to_upper, to_upper);
    if (match.empty() && !pattern.empty())
        return std::nullopt;
    return match.begin() - text.begin();
}

} // namespace kelo
