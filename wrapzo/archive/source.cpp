#include "archive/source.h"

#include <algorithm>

namespace wrapzo {

using platform::Access;
using platform::File;

std::optional<EndOfCentralDirectoryRecord> LoadEndOfCentralDirectory(const File& file)
{
    const std::uint64_t size = file.size();
    Bytes tail(std::min<std::uint64_t>(size, longest_tail));
    if (!file.read(size - tail.size(), tail))
        return std::nullopt;
    return find_end_record(tail, size - tail.size());
}

HRESULT UpdateEndOfCentralDir(File& file, std::size_t field_offset, std::uint64_t value)
{
    if (field_offset > end_record_bytes - sizeof value)
        return E_INVALIDARG;
    const std::optional<EndOfCentralDirectoryRecord> end = LoadEndOfCentralDirectory(file);
    if (!end)
        return BV_E_NOT_AN_ARCHIVE;
    return file.write(end->position() + field_offset, encode_field(value)) ? S_OK : BV_E_FILE_WRITE;
}

std::uint64_t total_of(const EntrySelection& entries, std::uint64_t LocalEntryHeader::* size)
{
    std::uint64_t total = 0;
    for (const CentralDirectoryRecord* entry : entries)
        total = add_sizes(total, entry->*size);
    return total;
}

bool ArchiveSource::load()
{
    const std::optional<EndOfCentralDirectoryRecord> found = LoadEndOfCentralDirectory(file);
    if (!found || found->directory_size > PTRDIFF_MAX)
        return false;
    end = *found;
    Bytes directory(end.directory_size);
    auto decoded = file.read(end.directory_position(), directory) ? decode_directory(directory, end) : std::nullopt;
    if (!decoded)
        return false;
    entries = std::move(*decoded);
    end.entry_count = entries.size();
    for (std::size_t index = 0; index < entries.size(); ++index)
        first_of_name.emplace(key_of(entries[index].name), index);
    return true;
}

std::optional<std::string> ArchiveSource::path_of_volume(std::uint32_t number) const
{
    return volume_path(path, end.volume_name, number);
}

std::uint64_t ArchiveSource::size() const
{
    std::uint64_t total = file.size();
    for (std::uint32_t number = 2; number <= end.volume_count; ++number) {
        const File volume(path_of_volume(number).value_or(""), Access::read);
        if (!volume)
            break;
        total += volume.size();
    }
    return total;
}

const CentralDirectoryRecord* ArchiveSource::at(int index) const
{
    return index >= 0 && index < std::ssize(entries) ? &entries[index] : nullptr;
}

const CentralDirectoryRecord* ArchiveSource::find(const std::string& name) const
{
    const auto found = first_of_name.find(key_of(name));
    return found == first_of_name.end() ? nullptr : &entries[found->second];
}

EntrySelection ArchiveSource::all() const
{
    EntrySelection selection;
    for (const CentralDirectoryRecord& entry : entries)
        selection.push_back(&entry);
    return selection;
}

EntrySelection ArchiveSource::range(int first, const int* count) const
{
    const std::int64_t beyond = std::int64_t{first} + (count ? std::max(*count, 1) : 1);
    EntrySelection selection;
    for (int index = std::max(first, 0); index < beyond && at(index); ++index)
        selection.push_back(at(index));
    return selection;
}

EntryStream::EntryStream(const ArchiveSource& source, const Reporter& reporter, Reach reach)
    : source_(source),
      reporter_(reporter),
      file_count_(reach == Reach::all_volumes ? source.end.volume_count : 1),
      bounds_{0, source.end.directory_offset}
{}

HRESULT EntryStream::read(std::uint64_t offset, std::span<std::uint8_t> bytes, const char* context)
{
    while (!bytes.empty()) {
        if (const HRESULT result = go_to(offset, context); FAILED(result))
            return result;
        const std::span<std::uint8_t> part =
            bytes.first(std::min<std::uint64_t>(bytes.size(), bounds_[current_] - offset));
        if (current_ == 1 ? !source_.file.read(source_.end.base + offset, part)
                          : !volume_.read(offset - bounds_[current_ - 1], part))
            return reporter_.fail(fault::cannot_read, context);
        offset += part.size();
        bytes = bytes.subspan(part.size());
    }
    return S_OK;
}

HRESULT EntryStream::go_to(std::uint64_t offset, const char* context)
{
    while (offset >= bounds_.back()) {
        if (bounds_.size() > file_count_)
            return reporter_.fail(fault::cannot_read, context);
        if (const HRESULT result = open_volume(bounds_.size(), context); FAILED(result))
            return result;
        bounds_.push_back(add_sizes(bounds_.back(), volume_.size()));
    }
    const std::size_t number = std::ranges::upper_bound(bounds_, offset) - bounds_.begin();
    if (number != current_ && number > 1)
        return open_volume(number, context);
    current_ = number;
    return S_OK;
}

HRESULT EntryStream::open_volume(std::size_t number, const char* context)
{
    File volume(source_.path_of_volume(number).value_or(""), Access::read);
    if (!volume)
        return reporter_.fail(fault::missing_volume, context, std::to_string(number));
    volume_ = std::move(volume);
    current_ = number;
    return S_OK;
}

} // namespace wrapzo
