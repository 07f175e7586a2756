#include "archive/deleting.h"

#include <algorithm>

namespace wrapzo {
namespace {

std::uint64_t size_without(const ArchiveState& state, const EntrySelection& entries)
{
    std::uint64_t size = state.size();
    for (const CentralDirectoryRecord* entry : entries) {
        if (!entry->is_folder())
            size -= std::min(size, add_sizes(entry->stored_size, directory_record_bytes));
    }
    return size;
}

HRESULT copy_unmarked(ArchiveState& state, std::vector<CentralDirectoryRecord>& kept)
{
    const ArchiveSource& source = state.source;
    for (int index = 0; const CentralDirectoryRecord* const entry = source.at(index); ++index) {
        if (is_marked(state, index)) {
            state.reporter.notify(BV_NOTIFY_DELETED, entry->name);
            continue;
        }
        if (index == 0 || is_marked(state, index - 1)) {
            if (!(state.delete_flags & BV_REWRITE_NO_TOTAL))
                state.reporter.announce("Entries", 0);
            state.reporter.notify(BV_NOTIFY_PHASE);
        }
        kept.emplace_back(*entry).offset = state.output->offset();
        const HRESULT result =
            state.output->BlockCopy(source.file, add_sizes(source.end.base, entry->offset),
                                    add_sizes(entry->header_size(), entry->stored_size), state.reporter);
        if (FAILED(result))
            return result;
    }
    return S_OK;
}

} // namespace

HRESULT mark_for_deletion(ArchiveState& state, const std::string& pattern, unsigned long flags)
{
    if (state.mode != ArchiveMode::remove)
        return E_FAIL;
    EntryMatch match;
    if (const HRESULT result = CheckForWildcards(state, pattern, match); FAILED(result))
        return result;
    if (check_space(state.folder(), size_without(state, match.items)) != S_OK)
        return state.reporter.fail(fault::no_space, "DeleteEntryFromArchive");
    state.delete_flags = flags;
    state.delete_marks.resize(state.source.entries.size());
    for (const CentralDirectoryRecord* entry : match.items)
        state.delete_marks[entry - state.source.entries.data()] = true;
    return S_OK;
}

bool is_marked(const ArchiveState& state, int index)
{
    return index >= 0 && index < std::ssize(state.delete_marks) && state.delete_marks[index];
}

bool has_marks(const ArchiveState& state)
{
    return std::ranges::count(state.delete_marks, true) > 0;
}

HRESULT SubmitDeleteList(ArchiveState& state)
{
    if (!has_marks(state))
        return S_OK;
    std::vector<CentralDirectoryRecord> kept;
    HRESULT result = copy_unmarked(state, kept);
    if (SUCCEEDED(result))
        result = state.output->AddCentralDirectory(kept, state.source.end, state.reporter);
    state.reporter.notify(static_cast<std::uint32_t>(result));
    state.is_output_complete = SUCCEEDED(result);
    return result;
}

} // namespace wrapzo
