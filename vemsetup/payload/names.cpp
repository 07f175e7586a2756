#include "payload/names.h"

#include <algorithm>

namespace vemsetup {
namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Windows drops the blanks and dots at the end of a level, so ".. " may climb just as ".." does.
bool climbs(std::string_view level)
{
    return level.starts_with("..") && level.find_first_not_of(". ") == std::string_view::npos;
}

} // namespace

bool same_name(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, {}, lower, lower);
}

bool has_prefix(std::string_view name, std::string_view prefix)
{
    return same_name(name.substr(0, prefix.size()), prefix);
}

bool has_drive_letter(std::string_view path)
{
    return path.size() >= 2 && lower(path[0]) >= 'a' && lower(path[0]) <= 'z' && path[1] == ':';
}

std::string with_backslash(std::string_view path)
{
    std::string result(path);
    if (!result.empty() && !result.ends_with('\\'))
        result += '\\';
    return result;
}

std::string without_backslash(std::string_view path)
{
    if (path.ends_with('\\'))
        path.remove_suffix(1);
    return std::string(path);
}

std::string folder_part(std::string_view path)
{
    const auto last = path.rfind('\\');
    return std::string(path.substr(0, last == std::string_view::npos ? 0 : last));
}

std::string name_part(std::string_view path)
{
    const auto last = path.rfind('\\');
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::vector<std::string_view> path_levels(std::string_view path, std::string_view separators)
{
    std::vector<std::string_view> levels;
    for (std::size_t start = 0; start < path.size();) {
        const std::size_t end = std::min(path.find_first_of(separators, start), path.size());
        if (end > start)
            levels.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return levels;
}

std::string path_through(std::string_view path, std::string_view level)
{
    return {path.data(), level.data() + level.size()};
}

bool stays_inside(std::string_view relative)
{
    if (relative.starts_with('\\') || relative.starts_with('/') || relative.find(':') != std::string_view::npos)
        return false;
    return std::ranges::none_of(path_levels(relative, "\\/"), climbs);
}

std::string in_quotes(std::string_view text)
{
    std::string result(1, '"');
    return result.append(text).append(1, '"');
}

} // namespace vemsetup
