#include "archive/extracting.h"

#include "archive/entry_data.h"

namespace wrapzo {
namespace {

// Writes entries into one destination.
class Extraction {
public:
    Extraction(ArchiveState& state, const std::string& destination, unsigned long flags)
        : reporter_(state.reporter),
          stream_(state.source, state.reporter, EntryStream::Reach::all_volumes),
          destination_(platform::full_path(destination)),
          flags_(flags)
    {}

    HRESULT run(const EntrySelection& entries)
    {
        const HRESULT result =
            for_each_entry(entries, [this](const CentralDirectoryRecord& entry) { return extract(entry); });
        reporter_.notify(BV_NOTIFY_FINISHED);
        return result;
    }

private:
    static constexpr const char* context = "ExtractCentralDirectoryFile";

    HRESULT extract(const CentralDirectoryRecord& entry)
    {
        const bool flat = flags_ & BV_EXTRACT_FLAT;
        if (flat && entry.is_folder())
            return S_OK;
        const std::optional<std::string> target = path_inside(destination_, entry.name, flat);
        if (!target || destination_.empty() || (!entry.is_folder() && file_name_of(*target).empty()))
            return reporter_.fail(fault::bad_name, context, entry.name);
        Bytes header(entry.header_size());
        if (const HRESULT result = stream_.read(entry.offset, header, context); FAILED(result))
            return result;
        if (!confirms(header, entry))
            return reporter_.fail(fault::not_an_archive, context, entry.name);
        return entry.is_folder() ? make_folder(*target) : ExtractCentralDirectoryFile(entry, *target);
    }

    HRESULT ExtractCentralDirectoryFile(const CentralDirectoryRecord& entry, const std::string& target)
    {
        if (!is_known_compression(entry.compression))
            return E_NOTIMPL;
        const std::optional<std::uint32_t> existing = platform::attributes(target);
        const bool file_exists = existing && !(*existing & platform::folder_attribute);
        if (const HRESULT result = file_exists ? make_way(entry, target, *existing) : make_folder(folder_of(target));
            result != S_OK)
            return result;
        return unpack_data(entry, stream_, target, reporter_);
    }

    // S_OK when the existing file may be overwritten, and now can be.
    HRESULT make_way(const CentralDirectoryRecord& entry, const std::string& target, std::uint32_t attributes)
    {
        const unsigned long question =
            attributes & platform::read_only_attribute ? BV_NOTIFY_ASK_READ_ONLY : BV_NOTIFY_ASK_REPLACE;
        const HRESULT answer = flags_ & BV_EXTRACT_OVERWRITE ? Reporter::replace : reporter_.ask(question, entry.name);
        if (answer == Reporter::replace)
            platform::set_attributes(target, platform::normal_attribute);
        return answer;
    }

    HRESULT make_folder(const std::string& folder)
    {
        if (folder != last_folder_ && !platform::create_folders(folder))
            return reporter_.fail(fault::cannot_create, context, folder);
        last_folder_ = folder;
        return S_OK;
    }

    Reporter& reporter_;
    EntryStream stream_;
    std::string destination_;
    unsigned long flags_;
    std::string last_folder_;
};

// S_OK when all volume files are there; else the result with which an extraction refuses to start.
HRESULT ValidateMultiVolume(const ArchiveState& state)
{
    constexpr const char* context = "ValidateMultiVolume";
    for (std::uint32_t number = 2; number <= state.source.end.volume_count; ++number) {
        const std::optional<std::string> path = state.source.path_of_volume(number);
        if (!path)
            return state.reporter.fail(fault::bad_name, context, state.source.end.volume_name);
        if (!platform::file_exists(*path))
            return state.reporter.fail({BV_ERROR_VOLUME, BV_E_FILE_CORRUPT}, context, *path);
    }
    return S_OK;
}

HRESULT extract_selection(ArchiveState& state, const EntrySelection& entries, const std::string& subject,
                          const std::string& destination, unsigned long flags)
{
    constexpr const char* context = "ExtractEntry";
    if (check_space_for_entries(state, entries, destination) != S_OK)
        return state.reporter.fail(fault::no_space, context);
    if (const HRESULT result = ValidateMultiVolume(state); FAILED(result))
        return result == BV_E_FILE_CORRUPT ? state.reporter.fail({BV_ERROR_VOLUME, result}, context) : result;
    state.reporter.announce(subject, total_of(entries), !(flags & BV_EXTRACT_NO_TOTAL));
    return Extraction(state, destination, flags).run(entries);
}

bool can_validate(const ArchiveState& state)
{
    return state.has_directory() && state.mode != ArchiveMode::volumes;
}

HRESULT validate(const ArchiveState& state, const EntrySelection& entries, const std::string& subject)
{
    EntryStream stream(state.source, state.reporter, EntryStream::Reach::first_file);
    state.reporter.announce(subject, total_of(entries));
    const HRESULT result = for_each_entry(
        entries, [&](const CentralDirectoryRecord& entry) { return ValidateEntryData(entry, stream, state.reporter); });
    state.reporter.notify(BV_NOTIFY_FINISHED);
    return result;
}

} // namespace

HRESULT require_directory(const ArchiveState& state, const char* context)
{
    if (state.has_directory())
        return S_OK;
    return state.is_open() ? state.reporter.fail({BV_ERROR_SIGNATURE, E_FAIL}, "FindFirstCentralDirectory")
                           : state.reporter.fail(fault::wrong_mode, context);
}

HRESULT select_entries(const ArchiveState& state, const std::string& pattern, EntrySelection& entries)
{
    EntryMatch match;
    HRESULT result = require_directory(state, "GetSizeExtractEntry");
    if (SUCCEEDED(result) && SUCCEEDED(result = CheckForWildcards(state, pattern, match)))
        entries = std::move(match.items);
    return result;
}

HRESULT check_space_for_all(const ArchiveState& state, const std::string& destination)
{
    if (!state.is_open())
        return E_FAIL;
    const std::string folder = platform::full_path(destination);
    if (!platform::folder_exists(folder))
        return state.reporter.fail({BV_ERROR_SPACE, BV_E_FILE_NAME}, "IsSpaceForExtractAll", root_of(folder));
    return check_space(folder, total_of(state.source.all()));
}

HRESULT check_space_for_entries(const ArchiveState& state, const EntrySelection& entries,
                                const std::string& destination)
{
    if (!state.is_open())
        return E_FAIL;
    const std::string folder = platform::full_path(destination);
    if (!platform::folder_exists(folder))
        return state.reporter.fail(fault::bad_argument, "IsSpaceForExtractEntry");
    return check_space(folder, total_of(entries));
}

HRESULT extract_all(ArchiveState& state, const std::string& destination, unsigned long flags)
{
    constexpr const char* context = "ExtractAll";
    if (const HRESULT result = require_directory(state, context); FAILED(result))
        return result;
    if (check_space_for_all(state, destination) != S_OK)
        return state.reporter.fail(fault::no_space, context);
    if (const HRESULT result = ValidateMultiVolume(state); FAILED(result))
        return result;
    const EntrySelection entries = state.source.all();
    state.reporter.announce(state.source.path, total_of(entries));
    return Extraction(state, destination, flags).run(entries);
}

HRESULT extract_matching(ArchiveState& state, const std::string& pattern, const std::string& destination,
                         unsigned long flags)
{
    EntrySelection entries;
    HRESULT result = select_entries(state, pattern, entries);
    if (SUCCEEDED(result))
        result = extract_selection(state, entries, pattern, destination, flags);
    return SUCCEEDED(result) && entries.empty() ? S_FALSE : result;
}

HRESULT extract_range(ArchiveState& state, int first, const int* count, const std::string& destination,
                      unsigned long flags)
{
    HRESULT result = require_directory(state, "ExtractEntry");
    if (SUCCEEDED(result))
        result =
            extract_selection(state, state.source.range(first, count), "", destination, flags & ~BV_EXTRACT_NO_TOTAL);
    return FAILED(result) ? result : S_FALSE;
}

HRESULT validate_matching(const ArchiveState& state, const std::string& pattern)
{
    if (!can_validate(state))
        return E_FAIL;
    EntryMatch match;
    if (const HRESULT result = CheckForWildcards(state, pattern, match); FAILED(result))
        return result;
    const HRESULT result = validate(state, match.items, pattern);
    return FAILED(result) || (match.is_exact && !match.items.empty()) ? result : S_FALSE;
}

HRESULT validate_index(const ArchiveState& state, int index)
{
    if (!can_validate(state))
        return E_FAIL;
    const CentralDirectoryRecord* const entry = state.source.at(index);
    return entry ? validate(state, {entry}, entry->name) : E_INVALIDARG;
}

} // namespace wrapzo
