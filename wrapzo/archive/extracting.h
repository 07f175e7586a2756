// Extracting entries and validating them.
#pragma once

#include "archive/state.h"

namespace wrapzo {

// E_FAIL, reported in the step `context`, unless an existing archive is open.
HRESULT require_directory(const ArchiveState& state, const char* context);

// The entries of such an archive that match a pattern.
HRESULT select_entries(const ArchiveState& state, const std::string& pattern, EntrySelection& entries);

// IsSpaceForExtractAll and IsSpaceForExtractEntry.
HRESULT check_space_for_all(const ArchiveState& state, const std::string& destination);
HRESULT check_space_for_entries(const ArchiveState& state, const EntrySelection& entries,
                                const std::string& destination);

// ExtractAll, and ExtractEntry by pattern and by index.
HRESULT extract_all(ArchiveState& state, const std::string& destination, unsigned long flags);
HRESULT extract_matching(ArchiveState& state, const std::string& pattern, const std::string& destination,
                         unsigned long flags);
HRESULT extract_range(ArchiveState& state, int first, const int* count, const std::string& destination,
                      unsigned long flags);

// ValidateEntry by pattern and by index.
HRESULT validate_matching(const ArchiveState& state, const std::string& pattern);
HRESULT validate_index(const ArchiveState& state, int index);

} // namespace wrapzo
