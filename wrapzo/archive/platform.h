// All that the archive engine needs of the system. archive/win32 has the real thing; the tests link a disk in memory.
#pragma once

#include "kernel/portable/code_page.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wrapzo::platform {

constexpr std::uint32_t read_only_attribute = 0x01;
constexpr std::uint32_t folder_attribute = 0x10;
constexpr std::uint32_t normal_attribute = 0x80;

// In units of 100 ns since 1601, UTC.
struct FileTimes {
    std::uint64_t created;
    std::uint64_t accessed;
    std::uint64_t written;
};

enum class Access {
    read,
    read_while_written, // others may have the file open for writing
    update,
    create // or empty an existing file
};

class File {
public:
    File() = default;
    File(const std::string& path, Access access);

    explicit operator bool() const { return handle_ != nullptr; }

    // False unless all of the bytes were read or written.
    bool read(std::uint64_t position, std::span<std::uint8_t> bytes) const;
    bool write(std::uint64_t position, std::span<const std::uint8_t> bytes);

    bool truncate(std::uint64_t size);

    // Returns when the bytes are on the disk.
    bool flush();

    std::uint64_t size() const;
    std::optional<FileTimes> times() const;
    void set_times(const FileTimes& times);

private:
    struct Closer {
        void operator()(void* handle) const;
    };

    std::unique_ptr<void, Closer> handle_;
};

struct FolderItem {
    std::string name;
    bool is_folder;
    std::uint64_t size;
};

// The items of a folder without "." and "..". The path is empty or ends with a separator.
std::optional<std::vector<FolderItem>> list_folder(const std::string& folder);

// Empty when the path has no full form of at most 259 characters.
std::string full_path(const std::string& path);

bool file_exists(const std::string& path);
std::optional<std::uint32_t> attributes(const std::string& path);
void set_attributes(const std::string& path, std::uint32_t attributes);

inline bool folder_exists(const std::string& path)
{
    return attributes(path).value_or(0) & folder_attribute;
}

// Creates every missing level of a full path.
bool create_folders(const std::string& path);

void remove_file(const std::string& path);

// Puts `source` in the place of `target` in one move.
bool replace_file(const std::string& source, const std::string& target);

// Of the volume that holds a folder, whose full path ends with a backslash.
std::uint64_t free_kilobytes(const std::string& folder);
std::string file_system_name(const std::string& folder);

std::uint64_t now();

// The system's ANSI code page, and conversions between it and UTF-16.
const CodePage& code_page();
std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);

// A semaphore that counts to 1 and starts at 0.
void* create_semaphore();
void wait_for_semaphore(void* semaphore);
void release_semaphore(void* semaphore);
void close_semaphore(void* semaphore);

// Zero-filled memory that any module of the process can free; null when there is none.
void* allocate_global(std::size_t bytes);
void free_global(void* block);

} // namespace wrapzo::platform
