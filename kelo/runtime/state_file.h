// Saving the files in which the node keeps its tables and settings.
#pragma once

#include "runtime/format.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace kelo {

// How a file that could not be written is logged, unless the file has a wording of its own.
inline constexpr char unsaved_wording[] = "Error writing '%s'";

// What the one who asked for a save is told when it failed: the file's name and the reason.
inline constexpr char unsaved_notice[] = "%s not saved: %s";

// Replaces the state file `path` by `content` (see `file_replace`). A failure leaves the old file whole and is logged
// to the listeners and the log file with the file's name, in `complaint`, and kept for `state_unsaved_tell`; `os_errno`
// still says why.
bool state_save(std::string_view path, std::span<const std::uint8_t> content,
                Format<std::string_view> complaint = unsaved_wording);
bool state_save(std::string_view path, std::string_view content, Format<std::string_view> complaint = unsaved_wording);

// Removes the state file `path`, for a state that a missing file stands for. A file that is not there, or that is not a
// plain file and so is read as none, is left. A failure is logged and kept as by `state_save`.
bool state_remove(std::string_view path, Format<std::string_view> complaint = unsaved_wording);

// Removes the drafts that a kill left of the state files in the working directory that match one of `patterns`. A
// save never lets another process run, so at the start each draft is such a remnant.
void state_drafts_remove(std::span<const std::string_view> patterns);

// Logs and keeps, as `state_save` does, that `path` could not be written. Returns `saved`; a failure leaves `os_errno`
// as it found it, for a caller that tells why in its own way.
bool state_saved(bool saved, std::string_view path, Format<std::string_view> complaint = unsaved_wording);

// Logs, as `state_save` does, that `path` could not be written, for a caller that tells its user in words of its own.
void state_unsaved_log(std::string_view path, Format<std::string_view> complaint = unsaved_wording);

// Tells the current user of each file that could not be saved for him since he was last told, and why. A save may
// happen where nothing may wait for the user, so his command loop calls this between commands.
void state_unsaved_tell();

} // namespace kelo
