#include "imaging/scale_axis.h"

#include <cmath>

namespace wrapzo::imaging {
namespace {

constexpr int cubic_phases = 4096;
using CubicTable = std::array<std::array<float, 4>, cubic_phases>;

// The cubic convolution kernel with the parameter -0.5.
double cubic(double distance)
{
    if (distance < 1)
        return distance * distance * (distance * 1.5 - 2.5) + 1;
    return distance * (distance * (distance * -0.5 + 2.5) - 4) + 2;
}

CubicTable make_cubic_table(Weights kind)
{
    const auto weight = [&](double distance) {
        const double exact = cubic(distance);
        return static_cast<float>(kind == Weights::fixed_point ? std::trunc(exact * fixed_one) / fixed_one : exact);
    };
    CubicTable table;
    for (int phase = 0; phase < cubic_phases; ++phase) {
        const double offset = static_cast<double>(phase) / cubic_phases;
        table[phase] = {weight(1 + offset), weight(offset), weight(1 - offset), weight(2 - offset)};
    }
    return table;
}

const CubicTable& cubic_table(Weights kind)
{
    static const CubicTable truncated = make_cubic_table(Weights::fixed_point);
    static const CubicTable exact = make_cubic_table(Weights::floating_point);
    return kind == Weights::fixed_point ? truncated : exact;
}

// make(position) for each destination pixel. The steps out of the first pixel and into the last one are shortened by
// as much as the clip leaves of them uncovered.
template <typename Make>
auto sample_along(const Interval& clip, std::int64_t position, std::int64_t step, Make make)
{
    std::vector<decltype(make(position))> samples{make(position)};
    for (int pixel = whole(clip.low) + 1; pixel < whole_above(clip.high); ++pixel) {
        position += (coverage(clip, pixel - 1) + coverage(clip, pixel) - fixed_one) * step >> fixed_bits;
        samples.push_back(make(position));
    }
    return samples;
}

} // namespace

Axis horizontal_axis(const BVSCALEPARAM& param, const SIZE& source)
{
    return {box_of(param.rcDstClip).x, box_of(param.rcSrcUsed).x, param.lEdgeStepX, param.lScaleX, source.cx};
}

Axis vertical_axis(const BVSCALEPARAM& param, const SIZE& source)
{
    return {box_of(param.rcDstClip).y, box_of(param.rcSrcUsed).y, param.lEdgeStepY, param.lScaleY, source.cy};
}

std::vector<LinearTaps> linear_taps(const Axis& axis)
{
    const int last = whole_above(axis.used.high) - 1;
    return sample_along(axis.clip, axis.used.low, axis.edge_step, [&](std::int64_t position) {
        return LinearTaps{{std::min(whole(position), last), std::min(whole(position) + 1, last)}, fraction(position)};
    });
}

std::vector<CubicTaps> cubic_taps(const Axis& axis, Weights weights)
{
    const CubicTable& table = cubic_table(weights);
    const std::int64_t start = axis.used.low + axis.scale / 2 + fixed_one / 2;
    return sample_along(axis.clip, start, axis.scale, [&](std::int64_t position) {
        const auto tap = [&](int offset) { return std::clamp(whole(position) + offset, 0, axis.source_pixels - 1); };
        return CubicTaps{{tap(-2), tap(-1), tap(0), tap(1)}, table[fraction(position) / (fixed_one / cubic_phases)]};
    });
}

std::vector<Interval> footprints(const Axis& axis)
{
    const std::int64_t end = fixed(axis.source_pixels);
    std::vector<Interval> result;
    std::int64_t position = axis.used.low;
    for (int pixel = whole(axis.clip.low); pixel < whole_above(axis.clip.high); ++pixel) {
        const std::int64_t start = position;
        position += axis.scale * coverage(axis.clip, pixel) >> fixed_bits;
        result.push_back({std::min(start, end - 1), std::min(position, end)});
    }
    return result;
}

} // namespace wrapzo::imaging
