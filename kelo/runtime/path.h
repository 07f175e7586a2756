// The parts of a file name. '/', '\' and ':' all end a directory.
#pragma once

#include <string>
#include <string_view>

namespace kelo {

constexpr std::string_view path_separators = "/\\:";

// The last component; empty for "." and "..".
std::string_view path_base(std::string_view path);

// What follows the first '.' of the last component; empty when it has none.
std::string_view path_ext(std::string_view path);

// `path` with `extension` in place of its own, or added after a '.'.
std::string path_setext(std::string_view path, std::string_view extension);

// Whether `path` is `directory` or lies below it. Both are absolute, without symbolic links, "." or "..".
bool path_is_inside(std::string_view path, std::string_view directory);

} // namespace kelo
