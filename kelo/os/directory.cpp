#include "os/directory.h"

#include "os/system_path.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <limits>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace kelo {
namespace {

// Sizes are printed and compared as signed 32-bit numbers.
std::uint32_t capped(std::uint64_t amount)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(amount, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::optional<FileStatus> file_status(std::string_view path)
{
    struct stat status{};
    if (stat(system_path(path).c_str(), &status) != 0)
        return std::nullopt;
    return FileStatus{S_ISDIR(status.st_mode), S_ISREG(status.st_mode), static_cast<UnixTime>(status.st_mtime),
                      capped(status.st_size)};
}

bool file_remove(std::string_view path)
{
    return unlink(system_path(path).c_str()) == 0;
}

bool file_rename(std::string_view from, std::string_view to)
{
    return std::rename(system_path(from).c_str(), system_path(to).c_str()) == 0;
}

bool dir_make(std::string_view path)
{
    return mkdir(system_path(path).c_str(), ACCESSPERMS) == 0;
}

bool dir_remove(std::string_view path)
{
    return rmdir(system_path(path).c_str()) == 0;
}

std::vector<std::string> dir_names(std::string_view path)
{
    std::vector<std::string> names;
    DIR* directory = opendir(system_path(path).c_str());
    if (!directory)
        return names;
    while (const dirent* entry = readdir(directory))
        names.emplace_back(entry->d_name);
    closedir(directory);
    return names;
}

std::string cwd_get()
{
    std::array<char, PATH_MAX> path{};
    return getcwd(path.data(), path.size()) ? path.data() : "";
}

std::optional<std::string> real_path(std::string_view path)
{
    std::array<char, PATH_MAX> resolved{};
    if (!realpath(system_path(path).c_str(), resolved.data()))
        return std::nullopt;
    return resolved.data();
}

std::uint32_t diskfree_kb()
{
    struct statvfs disk{};
    if (statvfs(".", &disk) != 0)
        return 0;
    return capped(std::uint64_t{disk.f_bavail} * disk.f_frsize / 1024);
}

} // namespace kelo
