// Names as Windows treats them: without regard to case, and with "\" between the levels of a path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemsetup {

// Whether two names are equal apart from the case of their ASCII letters.
bool same_name(std::string_view a, std::string_view b);

// Whether `name` begins with `prefix`, compared like same_name.
bool has_prefix(std::string_view name, std::string_view prefix);

// Whether `path` begins with a letter and a colon.
bool has_drive_letter(std::string_view path);

// `path` ending in one "\". An empty path stays empty.
std::string with_backslash(std::string_view path);

// `path` without its final "\", if it has one.
std::string without_backslash(std::string_view path);

// What comes before the last "\"; empty when there is none.
std::string folder_part(std::string_view path);

// What comes after the last "\"; all of `path` when there is none.
std::string name_part(std::string_view path);

// The levels of `path` that are not empty, as views into it.
std::vector<std::string_view> path_levels(std::string_view path, std::string_view separators = "\\");

// `path` up to the end of `level`, which must be a view into it.
std::string path_through(std::string_view path, std::string_view level);

// Whether `relative`, appended to a folder, still names something inside that folder.
bool stays_inside(std::string_view relative);

// `text` between double quotes.
std::string in_quotes(std::string_view text);

} // namespace vemsetup
