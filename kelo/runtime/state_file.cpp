#include "runtime/state_file.h"

#include "os/file.h"
#include "os/directory.h"
#include "runtime/file_search.h"
#include "runtime/log.h"

namespace kelo {

bool state_save(std::string_view path, std::span<const std::uint8_t> content, Format<std::string_view> complaint)
{
    return state_saved(file_replace(path, content), path, complaint);
}

bool state_save(std::string_view path, std::string_view content, Format<std::string_view> complaint)
{
    return state_saved(file_replace(path, content), path, complaint);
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
    // A save that failed while nobody listened must still leave a trace, so it goes to the log file too.
    vnetlog('!' + std::string(complaint.text), complaint.where, {FormatArgument(path)});
    return false;
}

} // namespace kelo
