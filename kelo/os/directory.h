// Names in the file system. A call that answers false or nothing leaves the reason in `os_errno`.
#pragma once

#include "os/clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

struct FileStatus {
    bool directory;
    bool regular; // neither a directory nor a device, pipe or socket
    UnixTime modified;
    std::uint32_t size;
};

// What the system knows of exactly this path; wildcards are the business of runtime/file_search.h.
std::optional<FileStatus> file_status(std::string_view path);

// Removes a file, but no directory.
bool file_remove(std::string_view path);

// Renames or moves a file, replacing one that has the new name.
bool file_rename(std::string_view from, std::string_view to);

// Creates a directory with all rights that the file-creation mask leaves.
bool dir_make(std::string_view path);

// Removes an empty directory.
bool dir_remove(std::string_view path);

// The names in a directory, "." and ".." among them, in no particular order. Empty when it cannot be read.
std::vector<std::string> dir_names(std::string_view path);

// The absolute path of the working directory; empty when it is unknown.
std::string cwd_get();

// The absolute path of an existing file, without symbolic links, "." or "..".
std::optional<std::string> real_path(std::string_view path);

// Free space on the working directory's file system, in KB.
std::uint32_t diskfree_kb();

// The free space in KB that listings show for a path. Negative for unknown, which on this platform it always is.
constexpr std::int32_t disk_free(std::string_view)
{
    return -1;
}

} // namespace kelo
