// An existing archive: its file, its directory, and the stream of its entries' bytes across the volumes.
#pragma once

#include "archive/names.h"
#include "archive/records.h"
#include "archive/reporter.h"

#include <unordered_map>

namespace wrapzo {

// Reads the end record of an open file; nothing when it has none.
std::optional<EndOfCentralDirectoryRecord> LoadEndOfCentralDirectory(const platform::File& file);

// Overwrites the 64-bit field at `field_offset` of the end record in place; the file must be open for updating.
// BV_E_NOT_AN_ARCHIVE when it has no end record, E_INVALIDARG for a field that would not lie inside the record.
HRESULT UpdateEndOfCentralDir(platform::File& file, std::size_t field_offset, std::uint64_t value);

using EntrySelection = std::vector<const CentralDirectoryRecord*>;
using EntryMatch = PatternMatch<CentralDirectoryRecord>;

// The sum of the entries' uncompressed sizes, or of another size of theirs.
std::uint64_t total_of(const EntrySelection& entries, std::uint64_t LocalEntryHeader::* size = &LocalEntryHeader::size);

// Calls `work` for one entry after the other. The first failure, or else S_OK.
template <typename Work>
HRESULT for_each_entry(const EntrySelection& entries, Work work)
{
    for (const CentralDirectoryRecord* entry : entries) {
        if (const HRESULT result = work(*entry); FAILED(result))
            return result;
    }
    return S_OK;
}

struct ArchiveSource {
    std::string path;
    platform::File file;
    EndOfCentralDirectoryRecord end;
    std::vector<CentralDirectoryRecord> entries;
    std::unordered_map<NameKey, std::size_t> first_of_name;

    // Reads the end record and the directory from `file`. False when either is missing or damaged.
    bool load();

    bool has_volumes() const { return end.volume_count > 1; }
    std::optional<std::string> path_of_volume(std::uint32_t number) const;

    // The size of the file, and of its volumes as far as they are there.
    std::uint64_t size() const;

    // Null when there is no such entry.
    const CentralDirectoryRecord* at(int index) const;
    const CentralDirectoryRecord* find(const std::string& name) const;

    EntrySelection all() const;
    EntrySelection range(int first, const int* count) const;
};

// Reads at the offsets that the directory gives, and keeps the last volume open.
class EntryStream {
public:
    enum class Reach { first_file, all_volumes };

    EntryStream(const ArchiveSource& source, const Reporter& reporter, Reach reach);

    // Fills `bytes`, or reports in the step `context` why it cannot.
    HRESULT read(std::uint64_t offset, std::span<std::uint8_t> bytes, const char* context);

private:
    HRESULT go_to(std::uint64_t offset, const char* context);
    HRESULT open_volume(std::size_t number, const char* context);

    const ArchiveSource& source_;
    const Reporter& reporter_;
    std::uint32_t file_count_;
    std::vector<std::uint64_t> bounds_; // file n, counted from 1, holds the offsets from bounds_[n - 1] to bounds_[n]
    std::size_t current_ = 1;
    platform::File volume_;
};

} // namespace wrapzo
