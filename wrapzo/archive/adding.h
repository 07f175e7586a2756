// Adding files and folders to a new or an existing archive.
#pragma once

#include "archive/state.h"

namespace wrapzo {

struct AddRequest {
    std::string path;
    unsigned long flags;
    std::uint32_t compression = 0;
    std::uint32_t level = 0;
    std::string store_as;
};

struct AddTotals {
    std::uint64_t bytes = 0;
    long entries = 0;
};

// AddEntryToArchive, IsSpaceForAddEntry, and what GetSizeAddEntry and GetCountAddEntry tell.
HRESULT add_entries(ArchiveState& state, const AddRequest& request);
HRESULT check_space_for_add(const ArchiveState& state, const AddRequest& request);
HRESULT measure_add(const ArchiveState& state, const AddRequest& request, AddTotals& totals);

// If anything was added, completes the work file with the old entries that were not replaced.
HRESULT complete_append(ArchiveState& state);

} // namespace wrapzo
