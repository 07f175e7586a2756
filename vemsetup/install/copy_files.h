// Puts the payload's folders and files on the disk.
#pragma once

#include "install/installation.h"

namespace vemsetup {

enum class EntryAge { older = -1, same = 0, newer = 1 };

// How an entry compares with the file that is already there. Less than a minute apart is the same age.
EntryAge CompareFileTimes(std::uint64_t entry_time, std::uint64_t existing_time);

// Creates the missing levels of a path that begins with a drive. False when it does not, or a level cannot be made.
bool CreateFolderPath(const std::string& path, WriteFlags flags = {});

// Installs one entry under `folder`. Answers the bytes written, 0 when an existing file was kept, or nothing on
// failure.
std::optional<std::uint32_t> CopyOneFile(int index, const std::string& folder, WriteFlags flags = {});

// Creates the folders and copies the groups that the directives name. Answers done, aborted or error.
int CopyFiles();

} // namespace vemsetup
