#include "wrapzo/archive.h"

#include "archive/adding.h"
#include "archive/deleting.h"
#include "archive/extracting.h"
#include "archive/packages.h"
#include "archive/volumes.h"
#include "kernel/portable/text_sink.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <utility>

using namespace wrapzo;

namespace {

// Runs an operation on the state, or on a closed one when there is none. Lack of memory becomes a result.
template <typename Operation>
auto run(ArchiveState* state, Operation operation) -> decltype(operation(*state))
{
    ArchiveState closed;
    try {
        return operation(state ? *state : closed);
    } catch (const std::bad_alloc&) {
        // Without a context, the report needs no memory.
        return (state ? *state : closed).reporter.fail(fault::no_memory, "");
    }
}

const CentralDirectoryRecord* entry_at(const ArchiveState* state, int index)
{
    return state ? state->source.at(index) : nullptr;
}

template <typename Field, typename Out>
int get_field(const CentralDirectoryRecord* entry, Field LocalEntryHeader::* field, Out& out)
{
    if (entry)
        out = std::bit_cast<Out>(entry->*field);
    return entry != nullptr;
}

template <typename Field, typename Out>
HRESULT get_field_by_name(ArchiveState* state, const char* name, Field LocalEntryHeader::* field, Out& out)
{
    out = {};
    return run(state, [&](const ArchiveState& open) {
        return get_field(open.source.find(or_empty(name)), field, out) ? S_OK : S_FALSE;
    });
}

HRESULT get_time(const ArchiveState* state, std::uint64_t platform::FileTimes::* field, FILETIME& out)
{
    if (const auto times = state && state->is_open() ? state->file().times() : std::nullopt)
        out = std::bit_cast<FILETIME>((*times).*field);
    return S_OK;
}

void copy_out(char* out, unsigned out_chars, std::string_view text)
{
    copy_text(out, std::min<unsigned>(out_chars, INT_MAX), text);
}

} // namespace

CArchive2::CArchive2() = default;

CArchive2::~CArchive2()
{
    delete state_;
}

HRESULT WINAPI CArchive2::Open(const char* path, unsigned long mode, CBvArchiveProgress* progress)
{
    delete state_;
    state_ = new (std::nothrow) ArchiveState{Reporter(progress)};
    if (!state_)
        return E_OUTOFMEMORY;
    return run(state_, [&](ArchiveState& state) { return open_archive(state, or_empty(path), mode); });
}

HRESULT WINAPI CArchive2::Close()
{
    const std::unique_ptr<ArchiveState> state(std::exchange(state_, nullptr));
    return run(state.get(), close_archive);
}

HRESULT WINAPI CArchive2::AddEntryToArchive(const char* path, unsigned long compression, unsigned long level,
                                            unsigned long flags, const char* store_as)
{
    return run(state_, [&](ArchiveState& state) {
        return add_entries(state, {or_empty(path), flags, static_cast<std::uint32_t>(compression),
                                   static_cast<std::uint32_t>(level), or_empty(store_as)});
    });
}

HRESULT WINAPI CArchive2::GetSizeAddEntry(const char* path, long long& size, unsigned long flags)
{
    AddTotals totals;
    const HRESULT result =
        run(state_, [&](ArchiveState& state) { return measure_add(state, {or_empty(path), flags}, totals); });
    size = totals.bytes;
    return result;
}

HRESULT WINAPI CArchive2::GetCountAddEntry(const char* path, long& count, unsigned long flags)
{
    AddTotals totals;
    const HRESULT result =
        run(state_, [&](ArchiveState& state) { return measure_add(state, {or_empty(path), flags}, totals); });
    count = totals.entries;
    return result;
}

HRESULT WINAPI CArchive2::IsSpaceForAddEntry(const char* path, unsigned long flags)
{
    return run(state_, [&](ArchiveState& state) { return check_space_for_add(state, {or_empty(path), flags}); });
}

HRESULT WINAPI CArchive2::AddVolumeComment(const char* comment)
{
    return run(state_, [&](ArchiveState& state) {
        if (state.mode != ArchiveMode::read)
            state.source.end.comment = shortened(or_empty(comment), longest_comment);
        return S_OK;
    });
}

HRESULT WINAPI CArchive2::GetVolumeComment(char* out, unsigned out_chars)
{
    return run(state_, [&](ArchiveState& state) {
        const std::string& comment = state.source.end.comment;
        copy_out(out, out_chars, comment);
        return out && comment.size() < out_chars
                   ? S_OK
                   : state.reporter.fail({BV_ERROR_BUFFER, BV_E_BUFFER_TOO_SMALL}, "GetVolumeComment");
    });
}

HRESULT WINAPI CArchive2::Annotate(const char* archive_path, const char* comment)
{
    return run(state_, [&](ArchiveState& state) {
        return annotate(or_empty(archive_path), or_empty(comment), state.reporter);
    });
}

int WINAPI CArchive2::GetArchiveCount()
{
    return state_ && state_->has_directory() ? static_cast<int>(state_->source.entries.size()) : -1;
}

long long WINAPI CArchive2::GetArchiveSize()
{
    return run(state_, [](ArchiveState& state) { return state.is_open() ? static_cast<long long>(state.size()) : -1; });
}

HRESULT WINAPI CArchive2::GetCreateTime(FILETIME& time)
{
    return get_time(state_, &platform::FileTimes::created, time);
}

HRESULT WINAPI CArchive2::GetModifyTime(FILETIME& time)
{
    return get_time(state_, &platform::FileTimes::written, time);
}

int WINAPI CArchive2::GetMultiVolumeStatus()
{
    return state_ && state_->is_open() ? state_->source.end.volume_count : 0;
}

int WINAPI CArchive2::GetArchiveSEAStatus()
{
    return state_ && state_->source.end.base != 0;
}

int WINAPI CArchive2::IsEntryInArchive(const char* name)
{
    long long size = 0;
    return GetEntryUncompressedSize(name, size) == S_OK;
}

int WINAPI CArchive2::GetEntryName(int index, char* out, unsigned out_chars)
{
    const CentralDirectoryRecord* const entry = entry_at(state_, index);
    copy_out(out, out_chars, entry ? std::string_view(entry->name).substr(0, longest_path) : "");
    return entry != nullptr;
}

int WINAPI CArchive2::GetEntryUncompressedSize(int index, long long& size)
{
    return get_field(entry_at(state_, index), &LocalEntryHeader::size, size);
}

int WINAPI CArchive2::GetEntryCompressedSize(int index, long long& size)
{
    return get_field(entry_at(state_, index), &LocalEntryHeader::stored_size, size);
}

int WINAPI CArchive2::GetEntryCompressionType(int index, int& compression)
{
    return get_field(entry_at(state_, index), &LocalEntryHeader::compression, compression);
}

int WINAPI CArchive2::GetEntryCRC32(int index, int& crc)
{
    return get_field(entry_at(state_, index), &LocalEntryHeader::stored_crc, crc);
}

int WINAPI CArchive2::GetEntryFileAttributes(int index, int& attributes)
{
    return get_field(entry_at(state_, index), &LocalEntryHeader::attributes, attributes);
}

int WINAPI CArchive2::GetEntryFileTime(int index, FILETIME& time)
{
    return get_field(entry_at(state_, index), &LocalEntryHeader::time, time);
}

HRESULT WINAPI CArchive2::GetEntryUncompressedSize(const char* name, long long& size)
{
    return get_field_by_name(state_, name, &LocalEntryHeader::size, size);
}

HRESULT WINAPI CArchive2::GetEntryCompressedSize(const char* name, long long& size)
{
    return get_field_by_name(state_, name, &LocalEntryHeader::stored_size, size);
}

HRESULT WINAPI CArchive2::GetEntryCompressionType(const char* name, int& compression)
{
    return get_field_by_name(state_, name, &LocalEntryHeader::compression, compression);
}

HRESULT WINAPI CArchive2::GetEntryCRC32(const char* name, int& crc)
{
    return get_field_by_name(state_, name, &LocalEntryHeader::stored_crc, crc);
}

HRESULT WINAPI CArchive2::GetEntryFileAttributes(const char* name, int& attributes)
{
    return get_field_by_name(state_, name, &LocalEntryHeader::attributes, attributes);
}

HRESULT WINAPI CArchive2::GetEntryFileTime(const char* name, FILETIME& time)
{
    return get_field_by_name(state_, name, &LocalEntryHeader::time, time);
}

HRESULT WINAPI CArchive2::GetSizeExtractAll(long long& size)
{
    return run(state_, [&](ArchiveState& state) {
        size = total_of(state.source.all());
        return FAILED(require_directory(state, "GetSizeExtractAll")) ? (state.is_open() ? S_FALSE : E_FAIL) : S_OK;
    });
}

HRESULT WINAPI CArchive2::GetSizeExtractEntry(const char* pattern, long long& size, unsigned long)
{
    return run(state_, [&](ArchiveState& state) {
        EntrySelection entries;
        const HRESULT result = select_entries(state, or_empty(pattern), entries);
        size = total_of(entries);
        return result;
    });
}

HRESULT WINAPI CArchive2::GetSizeExtractEntry(int first, int* count, long long& size, unsigned long)
{
    return run(state_, [&](ArchiveState& state) {
        const EntrySelection entries = state.source.range(first, count);
        size = total_of(entries);
        return entries.empty() ? S_FALSE : S_OK;
    });
}

HRESULT WINAPI CArchive2::IsSpaceForExtractAll(const char* destination, unsigned long)
{
    return run(state_, [&](ArchiveState& state) { return check_space_for_all(state, or_empty(destination)); });
}

HRESULT WINAPI CArchive2::IsSpaceForExtractEntry(const char* pattern, const char* destination, unsigned long)
{
    return run(state_, [&](ArchiveState& state) {
        EntrySelection entries;
        const HRESULT result = select_entries(state, or_empty(pattern), entries);
        return FAILED(result) ? result : check_space_for_entries(state, entries, or_empty(destination));
    });
}

HRESULT WINAPI CArchive2::IsSpaceForExtractEntry(int first, int* count, const char* destination, unsigned long)
{
    return run(state_, [&](ArchiveState& state) {
        return check_space_for_entries(state, state.source.range(first, count), or_empty(destination));
    });
}

HRESULT WINAPI CArchive2::ExtractAll(const char* destination, unsigned long flags)
{
    return run(state_, [&](ArchiveState& state) { return extract_all(state, or_empty(destination), flags); });
}

HRESULT WINAPI CArchive2::ExtractEntry(const char* pattern, const char* destination, unsigned long flags)
{
    return run(state_, [&](ArchiveState& state) {
        return extract_matching(state, or_empty(pattern), or_empty(destination), flags);
    });
}

HRESULT WINAPI CArchive2::ExtractEntry(int first, int* count, const char* destination, unsigned long flags)
{
    return run(state_,
               [&](ArchiveState& state) { return extract_range(state, first, count, or_empty(destination), flags); });
}

HRESULT WINAPI CArchive2::ValidateEntry(const char* pattern)
{
    return run(state_, [&](ArchiveState& state) { return validate_matching(state, or_empty(pattern)); });
}

HRESULT WINAPI CArchive2::ValidateEntry(int index)
{
    return run(state_, [&](ArchiveState& state) { return validate_index(state, index); });
}

HRESULT WINAPI CArchive2::DeleteEntryFromArchive(const char* pattern, unsigned long flags)
{
    return run(state_, [&](ArchiveState& state) { return mark_for_deletion(state, or_empty(pattern), flags); });
}

int WINAPI CArchive2::GetEntryDeleteStatus(int index)
{
    return state_ && is_marked(*state_, index);
}

int WINAPI CArchive2::IsDeleteRequested()
{
    return state_ && has_marks(*state_);
}

HRESULT WINAPI CArchive2::AbortDeletionProcess()
{
    if (!state_ || state_->mode != ArchiveMode::remove)
        return E_FAIL;
    state_->delete_marks.clear();
    return S_OK;
}

HRESULT WINAPI CArchive2::GetSizeCreateSEA(const char* stub_path, long long& size)
{
    std::uint64_t bytes = 0;
    const HRESULT result =
        run(state_, [&](ArchiveState& state) { return measure_package(state, or_empty(stub_path), bytes); });
    size = bytes;
    return result;
}

HRESULT WINAPI CArchive2::IsSpaceForCreateSEA(const char* package_path, const char* stub_path)
{
    return run(state_, [&](ArchiveState& state) {
        return check_space_for_package(state, or_empty(package_path), or_empty(stub_path));
    });
}

HRESULT WINAPI CArchive2::CreateSEA(const char* package_path, const char* stub_path, unsigned long)
{
    return run(state_,
               [&](ArchiveState& state) { return create_package(state, or_empty(package_path), or_empty(stub_path)); });
}

HRESULT WINAPI CArchive2::SplitSEA(const char* destination, unsigned long flags)
{
    return run(state_, [&](ArchiveState& state) { return split_package(state, or_empty(destination), flags); });
}

HRESULT WINAPI CArchive2::SplitArchive(long long max_bytes, unsigned long flags)
{
    return run(state_, [&](ArchiveState& state) { return split_into_volumes(state, max_bytes, flags); });
}

HRESULT WINAPI CArchive2::GetSizeMerge(long long& size)
{
    size = GetArchiveSize();
    return size < 0 ? E_FAIL : S_OK;
}

HRESULT WINAPI CArchive2::IsSpaceForMerge()
{
    return run(state_, check_space_for_merge);
}

HRESULT WINAPI CArchive2::MergeArchive(unsigned long flags)
{
    return run(state_, [&](ArchiveState& state) { return merge_volumes(state, flags); });
}
