#include "runtime/file_search.h"

#include "os/directory.h"
#include "runtime/path.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "runtime/user.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr std::size_t listed_name_length = 13;

std::vector<std::string> matching_paths(std::string_view pattern)
{
    const std::string_view name_pattern = path_base(pattern);
    const std::string directory(pattern.substr(0, pattern.size() - name_pattern.size()));
    std::vector<std::string> paths;
    for (const std::string& name : dir_names(directory.empty() ? "." : directory))
        if (wildcmp(name_pattern, name) == 0)
            paths.push_back(directory + name);
    std::ranges::sort(paths);
    return paths;
}

// A link that leads nowhere is still an entry, without time or size.
find_result describe(const std::string& path)
{
    const FileStatus status = file_status(path).value_or(FileStatus{});
    return {status.directory, status.modified, status.size, path.substr(path.rfind('/') + 1, listed_name_length), path};
}

} // namespace

std::vector<find_result> findall(std::string_view pattern)
{
    std::vector<find_result> results;
    for (const std::string& path : matching_paths(pattern))
        results.push_back(describe(path));
    return results;
}

std::optional<find_result> findfirst(std::string_view pattern)
{
    const std::vector<std::string> paths = matching_paths(pattern);
    if (paths.empty())
        return std::nullopt;
    return describe(paths.front());
}

bool file_exists(std::string_view pattern)
{
    return !matching_paths(pattern).empty();
}

int for_each_file(std::string_view pattern, const std::function<int(const std::string& path)>& action)
{
    std::vector<std::string> paths = matching_paths(pattern);
    std::erase_if(paths, [](const std::string& path) { return describe(path).directory; });
    if (paths.empty())
        user_printf("no match '%s'\n", pattern);
    for (const std::string& path : paths) {
        const int result = action(path);
        task_switch();
        if (result != 0)
            return result;
    }
    return 0;
}

} // namespace kelo
