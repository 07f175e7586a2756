// Copying between fixed-point rectangles through the exchange kernels.
#pragma once

#include "imaging/surface.h"

namespace wrapzo::imaging {

// Both surfaces have a pixel type; the boxes are not clipped yet.
HRESULT copy_subpixels(const Surface& dst, const Surface& src, const BoxPair& boxes, DWORD flags);

} // namespace wrapzo::imaging
