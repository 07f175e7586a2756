// Splitting an archive into volume files, and merging them again. Both fill the work file, which Close commits.
#pragma once

#include "archive/state.h"

namespace wrapzo {

// SplitArchive, IsSpaceForMerge and MergeArchive.
HRESULT split_into_volumes(ArchiveState& state, std::int64_t max_bytes, unsigned long flags);
HRESULT check_space_for_merge(const ArchiveState& state);
HRESULT merge_volumes(ArchiveState& state, unsigned long flags);

} // namespace wrapzo
