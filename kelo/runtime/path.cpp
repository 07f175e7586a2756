#include "runtime/path.h"

namespace kelo {

std::string_view path_base(std::string_view path)
{
    const std::string_view last = path.substr(path.find_last_of(path_separators) + 1);
    return last == "." || last == ".." ? last.substr(last.size()) : last;
}

std::string_view path_ext(std::string_view path)
{
    const std::string_view base = path_base(path);
    const std::size_t dot = base.find('.');
    return base.substr(dot == std::string_view::npos ? base.size() : dot + 1);
}

std::string path_setext(std::string_view path, std::string_view extension)
{
    std::string result(path.substr(0, path.size() - path_ext(path).size()));
    if (path_base(path).find('.') == std::string_view::npos)
        result += '.';
    return result.append(extension);
}

bool path_is_inside(std::string_view path, std::string_view directory)
{
    if (directory.empty() || !path.starts_with(directory))
        return false;
    return path.size() == directory.size() || directory.ends_with('/') || path[directory.size()] == '/';
}

} // namespace kelo
