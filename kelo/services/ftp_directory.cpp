#include "services/ftp_directory.h"

#include "os/directory.h"
#include "os/local_time.h"
#include "runtime/calendar.h"
#include "runtime/file_search.h"
#include "runtime/format.h"
#include "runtime/path.h"
#include "runtime/text.h"

namespace kelo {
namespace {

constexpr size_t max_directory_length = 79;

std::string_view last_component(std::string_view path)
{
    return path.substr(path.rfind('/') + 1);
}

std::string long_line(const find_result& entry)
{
    const std::tm date = local_tm(entry.time);
    return formatted("%crw-r--r--   1 user     group    %8ld %s %2d  %d %s\r\n", entry.directory ? 'd' : '-',
                     entry.size, month_name(date), date.tm_mday, full_year(date), last_component(entry.path));
}

} // namespace

FtpDirectory::FtpDirectory() : root_(cwd_get()), current_(root_) {}

bool FtpDirectory::change(std::string_view argument)
{
    const auto target = real_path(path_resolve(current_, argument));
    if (!target || !path_is_inside(*target, root_) || (target->size() > max_directory_length && *target != root_))
        return false;
    const auto status = file_status(*target);
    if (!status || !status->directory)
        return false;
    current_ = *target;
    return true;
}

std::optional<std::string> FtpDirectory::locate(std::string_view argument) const
{
    std::string path = path_resolve(current_, argument);
    path.erase(path.find_last_not_of('/') + 1);
    const std::string_view name = last_component(path);
    const auto directory = real_path(path.substr(0, path.size() - name.size()));
    if (argument.empty() || !directory || !path_is_inside(*directory, root_))
        return std::nullopt;
    if (const auto target = real_path(path); target && !path_is_inside(*target, root_))
        return std::nullopt;
    return formatted("%s/%s", *directory, name);
}

std::string FtpDirectory::listing(std::string_view argument, bool names_only) const
{
    while (argument.starts_with('-'))
        argument = skipwhite(skipword(argument));
    const std::string_view pattern = path_base(argument);

    std::string lines;
    for (const find_result& entry : findall(path_resolve(current_, pattern.empty() ? "*" : pattern)))
        lines += names_only ? formatted("%s\r\n", last_component(entry.path)) : long_line(entry);
    return lines;
}

} // namespace kelo
