// Finding files by a path whose last component is a `wildcmp` pattern. A search is over when its call returns, so
// nothing is held while the caller prints.
#pragma once

#include "os/clock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

struct find_result {
    bool directory;
    UnixTime time; // of the last modification
    std::uint32_t size;
    std::string name; // for listings: cut to 13 characters
    std::string path; // for opening: the pattern's directory and the whole name
};

// Every match, sorted by name. "." and ".." are entries like any other.
std::vector<find_result> findall(std::string_view pattern);

// The first match by name.
std::optional<find_result> findfirst(std::string_view pattern);

bool file_exists(std::string_view pattern);

// Calls `action` with the path of each match that is no directory, yielding after each, until it answers other than 0;
// returns its last answer. When nothing matches, tells the user so and returns 0.
int for_each_file(std::string_view pattern, const std::function<int(const std::string& path)>& action);

} // namespace kelo
