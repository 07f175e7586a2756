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

std::string FtpDirectory::path() const
{
    return seen_by_client(current_);
}

bool FtpDirectory::change(std::string_view argument)
{
    const auto target = real_path(on_host(path_confine(path(), argument)));
    if (!target || !path_is_inside(*target, root_) || seen_by_client(*target).size() > max_directory_length)
        return false;
    const auto status = file_status(*target);
    if (!status || !status->directory)
        return false;
    current_ = *target;
    return true;
}

std::optional<std::string> FtpDirectory::locate(std::string_view argument) const
{
    const std::string seen = path_confine(path(), argument);
    const std::string_view name = last_component(seen);
    const auto directory = real_path(on_host(seen.substr(0, seen.size() - name.size())));
    if (argument.empty() || name.empty() || !directory || !path_is_inside(*directory, root_))
        return std::nullopt;
    if (const auto target = real_path(on_host(seen)); target && !path_is_inside(*target, root_))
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

// `path` is one of the client's, as `path_confine` makes them.
std::string FtpDirectory::on_host(std::string_view path) const
{
    if (root_ == "/")
        return std::string(path);
    return path == "/" ? root_ : root_ + std::string(path);
}

// `host_path` lies inside the fence.
std::string FtpDirectory::seen_by_client(std::string_view host_path) const
{
    const std::string_view below = host_path.substr(root_.size());
    return below.starts_with('/') ? std::string(below) : formatted("/%s", below);
}

} // namespace kelo
