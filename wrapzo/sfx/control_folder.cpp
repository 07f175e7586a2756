#include "sfx/control_folder.h"

#include "archive/names.h"
#include "sfx/resource_ids.h"
#include "wrapzo/archive.h"
#include "wrapzo/files.h"
#include "wrapzo/messages.h"

namespace wrapzo {
namespace {

constexpr const char* control_archive = "sfxctrl.ach";
constexpr unsigned long control_flags = BV_EXTRACT_FLAT | BV_EXTRACT_OVERWRITE;
constexpr int most_failures = 10;

// Only the run whose CreateDirectory succeeds owns the folder, so two runs never share one. Empty on failure.
std::string create_numbered_folder(const std::string& parent)
{
    for (int number = 1, failures = 0; failures < most_failures; ++number) {
        const std::string path = parent + "BvInstall_" + std::to_string(number);
        if (path.size() > longest_path)
            break;
        if (CreateDirectoryA(path.c_str(), nullptr))
            return path;
        failures += GetLastError() != ERROR_ALREADY_EXISTS;
    }
    return "";
}

} // namespace

bool ControlFolder::create(const Extractor& extractor)
{
    char temporary[MAX_PATH] = "";
    if (BvGetTempPath(sizeof temporary, temporary) < sizeof temporary && BvIsDirectoryWritable(temporary))
        path_ = create_numbered_folder(temporary);
    if (path_.empty())
        extractor.warn(BV_NO_OWNER, IDS_TEMP_NOT_WRITABLE, temporary);
    return !path_.empty();
}

bool ControlFolder::unpack(const Extractor& extractor) const
{
    CArchive2 archive;
    HRESULT result = archive.Open(extractor.package_path.c_str(), BV_ARCHIVE_READ, nullptr);
    if (result == S_OK)
        result = archive.ExtractEntry(control_archive, path_.c_str(), control_flags);
    archive.Close();
    if (result == S_OK)
        result = archive.Open(file(control_archive).c_str(), BV_ARCHIVE_READ, nullptr);
    if (result == S_OK)
        result = archive.ExtractAll(path_.c_str(), control_flags);
    archive.Close();
    if (result != S_OK)
        extractor.warn(BV_NO_OWNER, result == BV_E_NO_SPACE ? IDS_TEMP_FULL : IDS_PACKAGE_UNREADABLE, root_of(path_));
    return result == S_OK;
}

void ControlFolder::remove()
{
    if (!path_.empty())
        BvDeleteDirectory(path_.c_str(), nullptr, TRUE);
    path_.clear();
}

} // namespace wrapzo
