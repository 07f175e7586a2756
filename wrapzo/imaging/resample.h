// The scalers' filters.
#pragma once

#include "wrapzo/scaling.h"

namespace wrapzo::imaging {

enum class Filter { bilinear, bicubic };

struct ScaleOptions {
    Filter filter;
    int pixel_bytes;
    bool averages;
    bool has_hard_edges;
};

// Draws what BvPrepareSubpixelParam has laid out. Throws std::bad_alloc.
void resample(const BVSCALEPARAM& param, const SIZE& source_size, const ScaleOptions& options);

} // namespace wrapzo::imaging
