// Deleting entries: they are marked first, and left out when the archive is rewritten at Close.
#pragma once

#include "archive/state.h"

namespace wrapzo {

// DeleteEntryFromArchive.
HRESULT mark_for_deletion(ArchiveState& state, const std::string& pattern, unsigned long flags);

bool is_marked(const ArchiveState& state, int index);
bool has_marks(const ArchiveState& state);

// If anything is marked, fills the work file with the other entries.
HRESULT SubmitDeleteList(ArchiveState& state);

} // namespace wrapzo
