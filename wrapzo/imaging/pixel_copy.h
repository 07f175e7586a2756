// Copying between rectangles of whole pixels through the exchange kernels.
#pragma once

#include "imaging/surface.h"

namespace wrapzo::imaging {

// Whether the quality in the flags of a copy asks for interpolation.
bool interpolates(DWORD flags);

// Both surfaces have a pixel type; the boxes are not clipped yet.
HRESULT copy_pixels(const Surface& dst, const Surface& src, const BoxPair& boxes, DWORD flags);

} // namespace wrapzo::imaging
