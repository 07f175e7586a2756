// Sizes and dates as the pages and the log show them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vemsetup {

// "512 bytes", "1.50 MB", "312 GB"; "-" for a size that is not known.
std::string FormatSize(std::optional<std::uint64_t> size);

// "05 Mar 2026 14:07:09" for a FILETIME, taken as it is. 0 gives the local time now.
std::string FormatDateStamp(std::uint64_t time);

} // namespace vemsetup
