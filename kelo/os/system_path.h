// A path in the form that system calls take.
#pragma once

#include <string>
#include <string_view>

namespace kelo {

// A NUL inside `path` would cut it short and so name another file. Such a path becomes the empty one, which names none.
inline std::string system_path(std::string_view path)
{
    return path.find('\0') == std::string_view::npos ? std::string(path) : std::string();
}

} // namespace kelo
