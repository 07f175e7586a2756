#include "runtime/path.h"

#include <algorithm>
#include <vector>

namespace kelo {

bool is_file_name_word(std::string_view word)
{
    return !word.empty() && std::ranges::all_of(word, [](unsigned char c) {
        return c > ' ' && c < 0x80 && path_separators.find(static_cast<char>(c)) == std::string_view::npos;
    });
}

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

std::string_view path_strip_last(std::string_view path)
{
    const std::size_t separator = path.find_last_of("/:");
    if (separator == std::string_view::npos)
        return {};
    return path.substr(0, path[separator] == ':' ? separator + 1 : separator);
}

std::string path_resolve(std::string_view directory, std::string_view path)
{
    if (path.starts_with('/'))
        return std::string(path);

    std::string result(directory);
    const auto append = [&result](std::string_view component) {
        if (!result.ends_with('/'))
            result += '/';
        result += component;
    };
    for (std::size_t slash = 0; (slash = path.find('/')) != std::string_view::npos; path.remove_prefix(slash + 1)) {
        const std::string_view component = path.substr(0, slash);
        if (component == "..")
            result.resize(path_strip_last(result).size());
        else if (component != ".")
            append(component);
    }
    if (path == "..")
        result.resize(path_strip_last(result).size());
    else
        append(path == "." ? "" : path);
    return result.empty() ? "/" : result;
}

std::string path_confine(std::string_view directory, std::string_view path)
{
    std::vector<std::string_view> components;
    const auto walk = [&components](std::string_view rest) {
        for (std::size_t slash = 0; !rest.empty(); rest.remove_prefix(std::min(slash + 1, rest.size()))) {
            slash = std::min(rest.find('/'), rest.size());
            const std::string_view component = rest.substr(0, slash);
            if (component == ".." && !components.empty())
                components.pop_back();
            else if (!component.empty() && component != "." && component != "..")
                components.push_back(component);
        }
    };
    if (!path.starts_with('/'))
        walk(directory);
    walk(path);

    std::string result;
    for (const std::string_view component : components)
        result.append("/").append(component);
    return result.empty() ? "/" : result;
}

bool path_is_inside(std::string_view path, std::string_view directory)
{
    if (directory.empty() || !path.starts_with(directory))
        return false;
    return path.size() == directory.size() || directory.ends_with('/') || path[directory.size()] == '/';
}

} // namespace kelo
