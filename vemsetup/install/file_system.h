// The calls to Windows about files, folders and disks.
#pragma once

#include "install/installation.h"

namespace vemsetup {

// These end in "\", or are empty when Windows cannot tell.
std::string windows_folder();
std::string system_folder();
std::string special_folder(int csidl);

// Whether Windows can take a path of this length.
bool fits_path_limit(const std::string& path);

bool is_folder(const std::string& path);

// The names of the folders in `folder` (which ends in "\") that are not hidden, as the file system orders them.
std::vector<std::string> subfolders(const std::string& folder);

// "C:" and the like.
std::vector<std::string> fixed_drives();

// The last-write time and size of a file, which need not be readable. Nothing when there is none.
std::optional<FileVersion> existing_version(const std::string& path);

// Writes a file beside `path` and only then puts it in the place of any old one. A `time` of 0 leaves it the present.
bool replace_file(const std::string& path, Bytes data, std::uint64_t time = 0);

// "C:\" or "\\server\share\".
std::string root_of(const std::string& folder);

// The bytes that the user may still write under a root. Nothing when that is unknown.
std::optional<std::uint64_t> free_space(const std::string& root);

// A FILETIME as one number, and back.
std::uint64_t ticks_of(FILETIME time);
FILETIME file_time_of(std::uint64_t ticks);

} // namespace vemsetup
