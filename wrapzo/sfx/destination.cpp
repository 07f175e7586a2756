#include "sfx/destination.h"

#include "archive/names.h"
#include "archive/platform.h"
#include "kernel/files.h"
#include "sfx/resource_ids.h"

namespace wrapzo {
namespace {

// The folder above, with its closing backslash; empty above a root.
std::string parent_of(const std::string& folder)
{
    const std::string closed = as_folder(folder);
    return closed == root_of(closed) ? "" : folder_of(closed.substr(0, closed.size() - 1));
}

} // namespace

bool fits_in_a_path(const Extractor& extractor)
{
    const std::string folder = platform::full_path(extractor.destination);
    return !folder.empty() &&
           as_folder(folder).size() + static_cast<std::size_t>(extractor.longest_entry_name) <= longest_path;
}

UINT create_destination(Extractor& extractor)
{
    // A folder that is there may be named by a relative path, which BvCreateDirectory refuses.
    if (is_folder(extractor.destination.c_str()))
        return 0;
    for (std::string level = extractor.destination; !level.empty() && !is_folder(level.c_str());
         level = parent_of(level))
        extractor.first_created_folder = level;
    if (BvCreateDirectory(extractor.destination.c_str(), nullptr))
        return 0;
    const DWORD error = GetLastError();
    remove_created_folders(extractor);
    if (error == ERROR_INVALID_DRIVE)
        return IDS_INVALID_DRIVE;
    return error == ERROR_FILENAME_EXCED_RANGE ? IDS_PATH_TOO_LONG : IDS_CANNOT_CREATE_FOLDER;
}

void remove_created_folders(Extractor& extractor)
{
    const std::size_t outermost = extractor.first_created_folder.size();
    for (std::string level = extractor.destination; outermost > 0 && level.size() >= outermost;
         level = parent_of(level))
        RemoveDirectoryA(level.c_str());
    extractor.first_created_folder.clear();
}

} // namespace wrapzo
