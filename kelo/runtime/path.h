// The parts of a file name. '/', '\' and ':' all end a directory.
#pragma once

#include <string>
#include <string_view>

namespace kelo {

constexpr std::string_view path_separators = "/\\:";

// Whether `word` is printable ASCII without blanks or separators, and not empty.
bool is_file_name_word(std::string_view word);

// The last component; empty for "." and "..".
std::string_view path_base(std::string_view path);

// What follows the first '.' of the last component; empty when it has none.
std::string_view path_ext(std::string_view path);

// `path` with `extension` in place of its own, or added after a '.'.
std::string path_setext(std::string_view path, std::string_view extension);

// `path` up to its last '/', or up to and with a later ':'. Empty when it has neither.
std::string_view path_strip_last(std::string_view path);

// The path that `path` names when it is seen from `directory`. An absolute one stays as it is, so the result may lie
// anywhere. The file system is not asked.
std::string path_resolve(std::string_view directory, std::string_view path);

// The path that `path` names when it is seen from `directory`, where both are named from a root that no path leaves, as
// in a confined file server: "/" is the root, and ".." at the top stays there. The result is "/" or a "/" before each
// component, none of them empty, "." or "..". The file system is not asked.
std::string path_confine(std::string_view directory, std::string_view path);

// Whether `path` is `directory` or lies below it. Both are absolute, without symbolic links, "." or "..".
bool path_is_inside(std::string_view path, std::string_view directory);

} // namespace kelo
