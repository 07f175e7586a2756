#include "archive/volumes.h"

#include <algorithm>

namespace wrapzo {
namespace {

constexpr const char* split_context = "SplitArchive";
constexpr const char* merge_context = "MergeArchive";

bool can_rewrite(const ArchiveState& state)
{
    return state.mode == ArchiveMode::volumes && !state.is_output_complete;
}

// Starts the work file's entries with the first `count` bytes of the archive's.
HRESULT copy_first_part(ArchiveState& state, std::uint64_t count, std::uint64_t announced, bool with_sizes)
{
    state.output->rewind();
    state.reporter.announce(state.source.path, announced, with_sizes);
    state.reporter.notify(BV_NOTIFY_PHASE);
    const HRESULT result = state.output->BlockCopy(state.source.file, state.source.end.base, count, state.reporter);
    if (with_sizes)
        state.reporter.notify(BV_NOTIFY_FINISHED);
    return result;
}

HRESULT finish_work_file(ArchiveState& state, const EndOfCentralDirectoryRecord& end)
{
    const HRESULT result = state.output->AddCentralDirectory(state.source.entries, end, state.reporter);
    state.is_output_complete = SUCCEEDED(result);
    return result;
}

HRESULT write_volume(const ArchiveState& state, const EndOfCentralDirectoryRecord& end, std::uint64_t offset,
                     std::uint64_t count, bool with_sizes)
{
    const std::optional<std::string> path = volume_path(state.source.path, end.volume_name, end.volume_count);
    if (!path)
        return state.reporter.fail(fault::bad_name, split_context);
    OutputFile volume(*path, OutputFile::Unfinished::stays);
    if (!volume)
        return state.reporter.fail(fault::cannot_create, split_context);
    state.reporter.announce(*path, count, with_sizes);
    const HRESULT result = copy_phase(volume, state.source.file, end.base + offset, count, state.reporter);
    // Soon this will be the only copy of these bytes.
    return FAILED(result) || volume.flush() ? result : state.reporter.fail(fault::cannot_write, split_context);
}

HRESULT append_volume(ArchiveState& state, const std::string& path, bool with_sizes)
{
    const platform::File volume(path, platform::Access::read);
    if (!volume)
        return state.reporter.fail(fault::cannot_open, merge_context);
    state.reporter.announce(path, volume.size(), with_sizes);
    return copy_phase(*state.output, volume, 0, volume.size(), state.reporter);
}

bool holds_all_entries(const ArchiveState& state)
{
    return std::ranges::all_of(state.source.entries, [&](const CentralDirectoryRecord& entry) {
        return add_sizes(entry.data_offset(), entry.stored_size) <= state.output->offset();
    });
}

} // namespace

HRESULT split_into_volumes(ArchiveState& state, std::int64_t max_bytes, unsigned long flags)
{
    const ArchiveSource& source = state.source;
    const std::uint64_t data_size = source.end.directory_offset;
    const std::uint64_t limit = max_bytes;
    if (!can_rewrite(state) || source.has_volumes())
        return E_FAIL;
    if (max_bytes > 0 && data_size == 0)
        return S_OK;
    if (max_bytes > 0 && check_space(state.folder(), data_size) != S_OK)
        return state.reporter.fail(fault::no_space, split_context);
    if (max_bytes <= 0 || limit > data_size)
        return state.reporter.fail(fault::bad_argument, split_context);

    EndOfCentralDirectoryRecord end = source.end;
    end.volume_count = 1;
    end.volume_name = file_name_of(end.base == 0 ? source.path : end.volume_name);
    const std::uint64_t first_part =
        limit - std::min(limit, end.base + end.directory_size + encode_end_record(end).size());
    const bool with_sizes = !(flags & BV_REWRITE_NO_TOTAL);
    HRESULT result = copy_first_part(state, first_part, limit, with_sizes);
    for (std::uint64_t offset = first_part; SUCCEEDED(result) && offset < data_size; offset += limit) {
        ++end.volume_count;
        result = write_volume(state, end, offset, std::min(limit, data_size - offset), with_sizes);
    }
    return FAILED(result) ? result : finish_work_file(state, end);
}

HRESULT check_space_for_merge(const ArchiveState& state)
{
    return state.mode == ArchiveMode::volumes ? check_space_for_file(state.folder(), state.size()) : E_FAIL;
}

HRESULT merge_volumes(ArchiveState& state, unsigned long flags)
{
    const ArchiveSource& source = state.source;
    if (!can_rewrite(state))
        return E_FAIL;
    if (!source.has_volumes())
        return state.reporter.fail({BV_ERROR_NOT_OPEN, E_FAIL}, merge_context);
    if (check_space_for_merge(state) != S_OK)
        return state.reporter.fail(fault::no_space, merge_context);

    const bool with_sizes = !(flags & BV_REWRITE_NO_TOTAL);
    HRESULT result = copy_first_part(state, source.end.directory_offset, source.end.directory_offset, with_sizes);
    state.merged_volumes.clear();
    for (std::uint32_t number = 2; SUCCEEDED(result) && number <= source.end.volume_count; ++number) {
        const std::optional<std::string> path = source.path_of_volume(number);
        if (!path)
            return state.reporter.fail(fault::bad_name, merge_context);
        result = append_volume(state, state.merged_volumes.emplace_back(*path), with_sizes);
    }
    if (FAILED(result))
        return result;
    if (!holds_all_entries(state))
        return state.reporter.fail(fault::cannot_read, merge_context);

    EndOfCentralDirectoryRecord end = source.end;
    end.volume_count = 1;
    if (end.base == 0)
        end.volume_name.clear();
    return finish_work_file(state, end);
}

} // namespace wrapzo
