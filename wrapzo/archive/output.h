// The files that the engine writes, and the copying of bytes into them.
#pragma once

#include "archive/records.h"
#include "archive/reporter.h"

namespace wrapzo {

// Data moves in blocks of this size.
constexpr std::size_t block_bytes = 0x40000;

// Room for the blocks of `total` bytes.
class BlockBuffer {
public:
    explicit BlockBuffer(std::uint64_t total);

    // The next block when this many bytes are left.
    std::span<std::uint8_t> next(std::uint64_t left = block_bytes) const;

private:
    std::size_t size_;
    std::unique_ptr<std::uint8_t[]> bytes_;
};

// A file that is written from front to back.
class OutputFile {
public:
    // What becomes of a file that is dropped without `close` or `replace`.
    enum class Unfinished { stays, is_removed };

    OutputFile(std::string path, Unfinished unfinished);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    explicit operator bool() const { return static_cast<bool>(file_); }
    const std::string& path() const { return path_; }
    const platform::File& file() const { return file_; }

    // What has been written so far becomes the extractor, and offsets count from here.
    void begin_archive() { base_ = position_; }

    // Gives up all that was written behind the extractor.
    void rewind() { position_ = base_; }

    std::uint64_t offset() const { return position_ - base_; }

    bool append(std::span<const std::uint8_t> bytes);
    bool overwrite(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    bool flush() { return file_.flush(); }

    // Appends `count` bytes of another file, unless that fails or the owner cancels.
    HRESULT BlockCopy(const platform::File& source, std::uint64_t position, std::uint64_t count,
                      const Reporter& reporter);

    // Ends the file with a directory and an end record, which takes its texts and volume count from `end`.
    HRESULT AddCentralDirectory(std::span<const CentralDirectoryRecord> entries, EndOfCentralDirectoryRecord end,
                                const Reporter& reporter);

    // Closes the file and gives it times and attributes.
    void close(std::optional<platform::FileTimes> times = {}, std::optional<std::uint32_t> attributes = {});

    // Closes the file and puts it in the place of another, whose attributes it takes over.
    bool replace(const std::string& target, std::optional<platform::FileTimes> times);

private:
    HRESULT AddEndOfCentralDir(const EndOfCentralDirectoryRecord& end, const Reporter& reporter);

    std::string path_;
    platform::File file_;
    Unfinished unfinished_;
    std::uint64_t base_ = 0;
    std::uint64_t position_ = 0;
};

// Copies as a phase of its own: between BV_NOTIFY_PHASE and BV_NOTIFY_FINISHED.
HRESULT copy_phase(OutputFile& out, const platform::File& source, std::uint64_t position, std::uint64_t count,
                   const Reporter& reporter);

// S_FALSE when the folder's volume lacks the space for this many bytes, else S_OK.
HRESULT check_space(const std::string& folder, std::uint64_t bytes);

// The same for bytes that make up one file, of which a FAT volume limits the size.
HRESULT check_space_for_file(const std::string& folder, std::uint64_t bytes);

} // namespace wrapzo
