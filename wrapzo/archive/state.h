// What a CArchive2 holds between Open and Close, and those two operations.
#pragma once

#include "archive/output.h"
#include "archive/source.h"
#include "wrapzo/archive.h"

namespace wrapzo {

enum class ArchiveMode : unsigned long {
    create = BV_ARCHIVE_CREATE,
    read = BV_ARCHIVE_READ,
    append = BV_ARCHIVE_APPEND,
    remove = BV_ARCHIVE_DELETE,
    package = BV_ARCHIVE_PACKAGE,
    volumes = BV_ARCHIVE_VOLUMES,
    closed
};

struct ArchiveState {
    Reporter reporter;
    ArchiveMode mode = ArchiveMode::closed;
    ArchiveSource source;             // of a new archive, only the path and the end record
    std::optional<OutputFile> output; // the new archive, the work file or the package
    bool is_output_complete = false;  // the work file is ready to replace the archive

    std::vector<CentralDirectoryRecord> added;
    std::vector<bool> delete_marks; // one for each entry, or none
    unsigned long delete_flags = 0;
    std::vector<std::string> merged_volumes; // to be removed once the archive has been replaced

    bool is_open() const { return mode != ArchiveMode::closed; }
    bool has_directory() const { return is_open() && mode != ArchiveMode::create; }
    std::string folder() const { return folder_of(source.path); }
    const platform::File& file() const { return mode == ArchiveMode::create ? output->file() : source.file; }

    // The size of the archive with its volumes.
    std::uint64_t size() const { return mode == ArchiveMode::create ? file().size() : source.size(); }
};

// Opens a fresh state. After a failure it is still closed, and no work file is left.
HRESULT open_archive(ArchiveState& state, const std::string& path, unsigned long mode);

// Finishes the mode's work; the state is of no further use.
HRESULT close_archive(ArchiveState& state);

// Picks the entries of the archive that match the pattern `text`, or reports that it is too short.
HRESULT CheckForWildcards(const ArchiveState& state, const std::string& text, EntryMatch& match);

// The report of a pattern that is too short.
HRESULT refuse_short_pattern(const ArchiveState& state);

// Replaces the comment of a file that is not open.
HRESULT annotate(const std::string& path, const std::string& comment, const Reporter& reporter);

} // namespace wrapzo
