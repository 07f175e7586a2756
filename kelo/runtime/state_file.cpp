#include "runtime/state_file.h"

#include "os/directory.h"
#include "os/error.h"
#include "os/file.h"
#include "runtime/file_search.h"
#include "runtime/log.h"
#include "runtime/user.h"

#include <algorithm>
#include <utility>

namespace kelo {

bool state_save(std::string_view path, std::span<const std::uint8_t> content, Format<std::string_view> complaint)
{
    return state_saved(file_replace(path, content), path, complaint);
}

bool state_save(std::string_view path, std::string_view content, Format<std::string_view> complaint)
{
    return state_saved(file_replace(path, content), path, complaint);
}

bool state_remove(std::string_view path, Format<std::string_view> complaint)
{
    const std::optional<FileStatus> status = file_status(path);
    return state_saved(!status || !status->regular || file_remove(path), path, complaint);
}

void state_drafts_remove(std::span<const std::string_view> patterns)
{
    for (const std::string_view pattern : patterns)
        for (const find_result& draft : findall(std::string(pattern) + std::string(draft_suffix)))
            if (!draft.directory)
                file_remove(draft.path);
}

bool state_saved(bool saved, std::string_view path, Format<std::string_view> complaint)
{
    if (saved)
        return true;
    const int error = os_errno();
    state_unsaved_log(path, complaint);
    // One line a file is enough, however often the command tried it.
    if (User* user = current_user(); user && std::ranges::find(user->unsaved, path, [](const auto& entry) {
                                                 return std::string_view(entry.first);
                                             }) == user->unsaved.end())
        user->unsaved.emplace_back(path, os_error_text(error));
    os_errno_restore(error);
    return false;
}

void state_unsaved_log(std::string_view path, Format<std::string_view> complaint)
{
    // A save that failed while nobody listened must still leave a trace, so it goes to the log file too.
    vnetlog('!' + std::string(complaint.text), complaint.where, {FormatArgument(path)});
}

void state_unsaved_tell()
{
    User* user = current_user();
    if (!user)
        return;
    for (const auto& [path, reason] : std::exchange(user->unsaved, {}))
        user_printf("%s\r", formatted(unsaved_notice, path, reason));
}

} // namespace kelo
