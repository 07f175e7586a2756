// Decoding a PNG picture that is in memory.
#pragma once

#include "wrapzo/pixels.h"

#include <span>

namespace wrapzo::imaging {

// Sets `dib` only on success. The results are those of BvLoadPngDib.
HRESULT decode_png(std::span<const BYTE> bytes, BITMAPINFOHEADER*& dib);

} // namespace wrapzo::imaging
