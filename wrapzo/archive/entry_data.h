// The data of one entry on its way into or out of an archive, stored or deflated, with both of its CRCs.
#pragma once

#include "archive/output.h"
#include "archive/source.h"

namespace wrapzo {

bool is_known_compression(std::uint32_t compression);

// Appends the `entry.size` bytes of `file` as the entry's compression says, and fills in its CRCs and stored size.
HRESULT pack_data(CentralDirectoryRecord& entry, const platform::File& file, OutputFile& out, const Reporter& reporter);

// Creates the file `target` with the entry's content, time and attributes, and checks both CRCs.
HRESULT unpack_data(const CentralDirectoryRecord& entry, EntryStream& in, const std::string& target,
                    const Reporter& reporter);

// Checks the stored bytes against their CRC.
HRESULT ValidateEntryData(const CentralDirectoryRecord& entry, EntryStream& in, const Reporter& reporter);

} // namespace wrapzo
