// For each destination pixel along one axis of a scaling: which source pixels it is made of, and with what weights.
#pragma once

#include "imaging/geometry.h"
#include "wrapzo/scaling.h"

#include <array>
#include <vector>

namespace wrapzo::imaging {

// One direction of a BVSCALEPARAM, in fixed point.
struct Axis {
    Interval clip; // in the destination
    Interval used; // in the source
    std::int64_t edge_step, scale;
    int source_pixels;

    bool shrinks() const { return scale > fixed_one; }
};

Axis horizontal_axis(const BVSCALEPARAM& param, const SIZE& source);
Axis vertical_axis(const BVSCALEPARAM& param, const SIZE& source);

struct LinearTaps {
    std::array<int, 2> pixels;
    int fraction; // the weight of the second
};

struct CubicTaps {
    std::array<int, 4> pixels;
    std::array<float, 4> weights;
};

// Whether the cubic weights are cut to 14 bits, as they are for pixels of bytes.
enum class Weights { fixed_point, floating_point };

// Each has one element for every destination pixel that the clip touches.
std::vector<LinearTaps> linear_taps(const Axis& axis);
std::vector<CubicTaps> cubic_taps(const Axis& axis, Weights weights);
std::vector<Interval> footprints(const Axis& axis);

} // namespace wrapzo::imaging
