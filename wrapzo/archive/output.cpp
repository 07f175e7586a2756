#include "archive/output.h"

#include "archive/names.h"

#include <algorithm>

namespace wrapzo {

BlockBuffer::BlockBuffer(std::uint64_t total)
    : size_(std::clamp<std::uint64_t>(total, 1, block_bytes)),
      bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(size_))
{}

std::span<std::uint8_t> BlockBuffer::next(std::uint64_t left) const
{
    return {bytes_.get(), static_cast<std::size_t>(std::min<std::uint64_t>(left, size_))};
}

OutputFile::OutputFile(std::string path, Unfinished unfinished)
    : path_(std::move(path)), file_(path_, platform::Access::create), unfinished_(unfinished)
{}

OutputFile::~OutputFile()
{
    if (!file_ || unfinished_ == Unfinished::stays)
        return;
    close();
    platform::remove_file(path_);
}

bool OutputFile::append(std::span<const std::uint8_t> bytes)
{
    if (!file_.write(position_, bytes))
        return false;
    position_ += bytes.size();
    return true;
}

bool OutputFile::overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    return file_.write(base_ + offset, bytes);
}

HRESULT OutputFile::BlockCopy(const platform::File& source, std::uint64_t position, std::uint64_t count,
                              const Reporter& reporter)
{
    constexpr const char* context = "Block Copy";
    const BlockBuffer buffer(count);
    for (std::uint64_t done = 0; done < count;) {
        const std::span<std::uint8_t> block = buffer.next(count - done);
        if (!source.read(add_sizes(position, done), block))
            return reporter.fail(fault::cannot_read, context);
        if (!append(block))
            return reporter.fail({BV_ERROR_BLOCK, BV_E_FILE_WRITE}, context);
        if (const HRESULT result = reporter.advance(block.size()); FAILED(result))
            return result;
        done += block.size();
    }
    return S_OK;
}

HRESULT OutputFile::AddCentralDirectory(std::span<const CentralDirectoryRecord> entries,
                                        EndOfCentralDirectoryRecord end, const Reporter& reporter)
{
    const Bytes directory = encode_directory(entries);
    end.base = base_;
    end.directory_offset = offset();
    end.directory_size = directory.size();
    end.entry_count = entries.size();
    if (!append(directory))
        return reporter.fail(fault::cannot_write, "AddCentralDirectory");
    return AddEndOfCentralDir(end, reporter);
}

HRESULT OutputFile::AddEndOfCentralDir(const EndOfCentralDirectoryRecord& end, const Reporter& reporter)
{
    // What a failed write has left further on would hide the end record.
    if (!append(encode_end_record(end)) || !file_.truncate(position_))
        return reporter.fail(fault::cannot_write, "AddEndOfCentralDir");
    return S_OK;
}

void OutputFile::close(std::optional<platform::FileTimes> times, std::optional<std::uint32_t> attributes)
{
    if (times)
        file_.set_times(*times);
    file_ = {};
    if (attributes)
        platform::set_attributes(path_, *attributes);
}

bool OutputFile::replace(const std::string& target, std::optional<platform::FileTimes> times)
{
    if (!flush())
        return false;
    close(times);
    const std::optional<std::uint32_t> attributes = platform::attributes(target);
    if (!platform::replace_file(path_, target)) {
        platform::remove_file(path_);
        return false;
    }
    if (attributes)
        platform::set_attributes(target, *attributes);
    return true;
}

HRESULT copy_phase(OutputFile& out, const platform::File& source, std::uint64_t position, std::uint64_t count,
                   const Reporter& reporter)
{
    reporter.notify(BV_NOTIFY_PHASE);
    const HRESULT result = out.BlockCopy(source, position, count, reporter);
    reporter.notify(BV_NOTIFY_FINISHED);
    return result;
}

HRESULT check_space(const std::string& folder, std::uint64_t bytes)
{
    return bytes / 1024 > platform::free_kilobytes(as_folder(folder)) ? S_FALSE : S_OK;
}

HRESULT check_space_for_file(const std::string& folder, std::uint64_t bytes)
{
    constexpr std::uint64_t largest_fat_file = UINT32_MAX;
    if (bytes > largest_fat_file) {
        const NameKey file_system = key_of(platform::file_system_name(as_folder(folder)));
        if (file_system == u"FAT" || file_system == u"FAT32")
            return S_FALSE;
    }
    return check_space(folder, bytes);
}

} // namespace wrapzo
