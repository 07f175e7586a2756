#include "install/copy_files.h"

#include "install/file_system.h"
#include "payload/names.h"
#include "payload/plan.h"

#include <algorithm>

namespace vemsetup {
namespace {

bool create_levels(const std::string& path, WriteFlags flags)
{
    const auto levels = path_levels(path);
    if (!has_drive_letter(path) || levels.front().size() != 2 || !fits_path_limit(path))
        return false;

    bool last_existed = true;
    for (const std::string_view level : std::span(levels).subspan(1)) {
        const std::string folder = path_through(path, level);
        last_existed = is_folder(folder);
        if (last_existed)
            continue;
        if (!CreateDirectoryA(folder.c_str(), nullptr))
            return false;
        log_change(flags, "CD", {folder, "c"});
    }
    if (last_existed)
        log_change(flags, "CD", {path, "e"});
    return true;
}

bool may_replace_newer(const std::string& path, FileVersion existing, const SetupPayloadEntry& entry, WriteFlags flags)
{
    if (flags.overwrite)
        return true;
    return !flags.never_ask && installation.feedback.replace_newer(path, existing, {entry.time, entry.size});
}

// The code with which a written file is logged, given the entry's age against the file that it replaced.
const char* write_code(std::optional<EntryAge> age)
{
    if (!age)
        return "c";
    if (age == EntryAge::same)
        return "r";
    return age == EntryAge::newer ? "u" : "o";
}

bool write_entry(int index, const std::string& path)
{
    const SetupPayloadEntry& entry = installation.payload.entries[index];
    if (const auto in_place = PayloadDataPointer(installation.payload, index))
        return in_place->size() == entry.size && replace_file(path, *in_place, entry.time);
    const auto data = PayloadReadEntry(installation.payload, index);
    return data && replace_file(path, data->bytes, entry.time);
}

WriteFlags flags_of_group(std::uint32_t group)
{
    const std::string_view mode = payload_text(installation.payload, group, mode_directive).value_or("");
    return {.overwrite = mode.starts_with('f'), .keep_existing = mode.starts_with('e')};
}

bool create_folders()
{
    const auto create = [](int index) {
        return CreateFolderPath(installation.install_folder + std::string(installation.payload.entries[index].name));
    };
    return CreateFolderPath(without_backslash(installation.install_folder)) &&
           std::ranges::all_of(entries_named_by(installation.payload, installation.directive_group, "?MakeFolders"),
                               create);
}

} // namespace

EntryAge CompareFileTimes(std::uint64_t entry_time, std::uint64_t existing_time)
{
    constexpr std::uint64_t minute = 600'000'000;
    if (entry_time >= existing_time)
        return entry_time - existing_time >= minute ? EntryAge::newer : EntryAge::same;
    return existing_time - entry_time >= minute ? EntryAge::older : EntryAge::same;
}

bool CreateFolderPath(const std::string& path, WriteFlags flags)
{
    if (!path.empty() && same_name(path, installation.last_folder))
        return true;
    const bool created = create_levels(path, flags);
    installation.last_folder = created ? path : "";
    return created;
}

std::optional<std::uint32_t> CopyOneFile(int index, const std::string& folder, WriteFlags flags)
{
    const SetupPayloadEntry* entry = PayloadEntryInfo(installation.payload, index);
    if (!entry)
        return std::nullopt;
    const std::string path = with_backslash(folder) + std::string(entry->name);
    if (!CreateFolderPath(folder_part(path), flags))
        return std::nullopt;

    std::optional<EntryAge> age;
    if (const auto existing = existing_version(path)) {
        if (flags.keep_existing) {
            log_change(flags, "FEF", {path});
            return 0;
        }
        age = CompareFileTimes(entry->time, existing->time);
        if (age == EntryAge::older && !may_replace_newer(path, *existing, *entry, flags)) {
            log_change(flags, "FNF", {path});
            return 0;
        }
    }
    if (!write_entry(index, path))
        return std::nullopt;
    log_change(flags, "WF", {path, write_code(age)});
    return entry->size;
}

int CopyFiles()
{
    const Payload& payload = installation.payload;
    const auto entries = entries_to_copy(payload, installation.directive_group);
    if (!entries || !create_folders())
        return result::error;
    if (installation.abort_request)
        return result::aborted;

    const std::uint64_t total = RequiredSpace(payload, installation.directive_group).value_or(0);
    std::uint64_t copied = 0;
    for (const int index : *entries) {
        const SetupPayloadEntry& entry = payload.entries[index];
        if (same_name(entry.name, mode_directive))
            continue;
        const auto written = CopyOneFile(index, installation.install_folder, flags_of_group(entry.group));
        if (!written)
            return result::error;
        copied += space_for(*written);
        if (!report_progress(ProgressBar::files, copied, total))
            return result::aborted;
    }
    return result::done;
}

} // namespace vemsetup
