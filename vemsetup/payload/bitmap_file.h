// Finds the parts of a BMP file, making sure that whoever draws it stays within the file.
#pragma once

#include "payload/bytes.h"

namespace vemsetup {

struct BitmapFile {
    Bytes info; // the info header and the colours after it
    Bytes pixels;
};

// Nothing when the header is of an unknown kind, or the colours or pixels that it announces do not fit the file.
std::optional<BitmapFile> parse_bitmap_file(Bytes file);

} // namespace vemsetup
