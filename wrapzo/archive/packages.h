// Self-extracting packages: joining an archive to an extractor, the stub, and taking the two apart again.
#pragma once

#include "archive/state.h"

namespace wrapzo {

// GetSizeCreateSEA, IsSpaceForCreateSEA, CreateSEA and SplitSEA.
HRESULT measure_package(const ArchiveState& state, const std::string& stub_path, std::uint64_t& size);
HRESULT check_space_for_package(const ArchiveState& state, const std::string& package_path,
                                const std::string& stub_path);
HRESULT create_package(ArchiveState& state, const std::string& package_path, const std::string& stub_path);
HRESULT split_package(ArchiveState& state, const std::string& destination, unsigned long flags);

// Closes the package that was made, if any, and copies the archive's volumes beside it.
HRESULT complete_package(ArchiveState& state);

} // namespace wrapzo
