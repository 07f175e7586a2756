// Naming, writing and removing the mailbox's working files.
#pragma once

#include "os/file.h"

#include <memory>
#include <string>
#include <string_view>

namespace kelo {

// The next name for a temporary file: 0000.TMP, 0001.TMP and so on.
std::string mbx_tmpname();

// Starts a new version of a file that takes a while to arrive. Null when it cannot be created, or when the path names
// something other than a plain file.
std::unique_ptr<FileReplacement> begin_upload(std::string_view path);

// Puts an upload in the place of `path`. A failure is logged, and left to the caller to tell in the protocol's words.
bool upload_commit(FileReplacement& upload, std::string_view path);

// Tells the user that a file could not be written.
void report_unwritten(std::string_view path);

// Tries once to remove each file that matches the pattern.
void file_remove_all(std::string_view pattern);

} // namespace kelo
