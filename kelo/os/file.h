// Files: a buffered stream that closes itself, and whole-file reading and replacing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

enum class FileMode {
    read,
    write,  // creates or empties the file
    create, // fails when the file exists
    append, // creates the file if need be
    update, // reads and writes an existing file
};

// An open file. It tests false when opening failed (see `os_errno`), and every operation on it then fails.
// A directory does not open, and child programs inherit no file.
class File {
public:
    File() = default;
    File(std::string_view path, FileMode mode);

    explicit operator bool() const { return stream_ != nullptr; }

    // The next byte, or -1 at the end.
    int get();

    // Fills as much of `bytes` as the file still holds and returns that count.
    std::size_t read(std::span<std::uint8_t> bytes);

    // False when not everything was taken. A full disk may show only at `flush` or `close`.
    bool write(std::span<const std::uint8_t> bytes);
    bool write(std::string_view text);
    bool put(char character);

    // Positions count bytes from the start of the file.
    bool seek(std::uint32_t position);
    std::uint32_t tell() const;
    std::uint32_t size();

    // Hands what was written to the system; `sync` also waits until it is on the disk.
    bool flush();
    bool sync();

    // False when any write since opening was lost.
    bool close();

private:
    struct Closer {
        void operator()(std::FILE* stream) const;
    };
    std::unique_ptr<std::FILE, Closer> stream_;
};

// The next text line without its end, cut to `limit` characters. CR and LF each end a line, so CR LF gives an empty
// line as well. Nothing at the end of the file.
std::optional<std::string> file_gets(File& file, std::size_t limit);

// The first `limit` bytes of a file, or nothing when it cannot be opened.
std::optional<std::vector<std::uint8_t>> file_read(std::string_view path, std::size_t limit);

// What a new version of a file is called while it is written, after the file's own name.
constexpr std::string_view draft_suffix = "~";

// A new version of a file, written beside it. The old one stays whole unless `commit` succeeds, and a
// symbolic link to it stays a link.
class FileReplacement {
public:
    // The draft is named after the file. One that stays open while other processes run needs a `draft_name` of its own.
    explicit FileReplacement(std::string_view path, std::string_view draft_name = {});
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    File& file() { return file_; }

    // Takes the access rights from everybody but the file's owner. Call it before writing.
    bool make_private();

    // Puts the new version on the disk and in the old one's place, with the old one's access rights.
    bool commit();

private:
    std::string path_;
    std::string draft_path_;
    File file_;
};

// Replaces or creates a file in one step: after a power failure it holds either the old or the new content. False when
// the old content is still there. The node saves its state files through `state_save`, which logs that.
[[nodiscard]] bool file_replace(std::string_view path, std::span<const std::uint8_t> content);
[[nodiscard]] bool file_replace(std::string_view path, std::string_view content);

} // namespace kelo
