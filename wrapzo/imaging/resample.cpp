#include "imaging/resample.h"

#include "imaging/scale_samples.h"

namespace wrapzo::imaging {
namespace {

using Sums = Pixel<double>;

template <typename Samples>
class Resampler {
public:
    Resampler(const BVSCALEPARAM& param, const SIZE& source_size, const ScaleOptions& options)
        : param_(param),
          x_(horizontal_axis(param, source_size)),
          y_(vertical_axis(param, source_size)),
          options_(options)
    {}

    void run() const
    {
        const bool is_cubic = options_.filter == Filter::bicubic;
        if (!options_.averages || (!x_.shrinks() && !y_.shrinks()))
            return is_cubic ? bicubic() : bilinear();
        if (x_.shrinks() && y_.shrinks())
            return average_areas();

        const Axis& other = x_.shrinks() ? y_ : x_;
        if (is_cubic)
            average_runs(cubic_taps(other, Samples::cubic_weights));
        else
            average_runs(linear_taps(other));
    }

private:
    const BYTE* source_row(int y) const { return param_.pSrc + std::ptrdiff_t{y} * param_.lSrcStride; }
    static Lanes read(const BYTE* row, int x) { return Samples::read(row + std::ptrdiff_t{x} * Samples::bytes); }

    // One pass of a filter over the values at its taps.
    static Lanes filtered(const LinearTaps& taps, auto value_at)
    {
        const float second = static_cast<float>(taps.fraction) / fixed_one;
        return Samples::after_linear_pass(value_at(taps.pixels[0]) * (1 - second) + value_at(taps.pixels[1]) * second);
    }

    static Lanes filtered(const CubicTaps& taps, auto value_at)
    {
        const auto term = [&](int i) { return value_at(taps.pixels[i]) * taps.weights[i]; };
        return Samples::after_cubic_pass((term(0) + term(1)) + (term(2) + term(3)));
    }

    // The sum of the values in a footprint, each times the fixed-point part of it that is covered.
    static Sums sum_over(const Interval& footprint, auto value_at)
    {
        Sums sums{};
        for (int pixel = whole(footprint.low); pixel < whole_above(footprint.high); ++pixel) {
            const auto value = value_at(pixel);
            for (std::size_t c = 0; c < channel_count; ++c)
                sums[c] += double{value[c]} * coverage(footprint, pixel);
        }
        return sums;
    }

    // Writes a row, counted from the clip's first, taking each pixel from value_at(column).
    void write_row(std::size_t row, auto value_at) const
    {
        const int y = whole(y_.clip.low) + row, left = whole(x_.clip.low), count = whole_above(x_.clip.high) - left;
        const int row_coverage = coverage(y_.clip, y);
        const bool is_whole_row = row_coverage == fixed_one || options_.has_hard_edges;
        BYTE* pixel = param_.pDst + std::ptrdiff_t{y} * param_.lDstStride + std::ptrdiff_t{left} * Samples::bytes;

        for (int column = 0; column < count; ++column, pixel += Samples::bytes) {
            const Lanes value = value_at(column);
            if (is_whole_row && column > 0 && column < count - 1) [[likely]]
                Samples::write(pixel, value);
            else
                write_edge(pixel, value, coverage(x_.clip, left + column) * row_coverage >> fixed_bits);
        }
    }

    void write_edge(BYTE* pixel, Lanes value, int covered) const
    {
        if (covered == fixed_one || options_.has_hard_edges)
            Samples::write(pixel, value);
        else
            Samples::write_part(pixel, value, covered);
    }

    void bilinear() const
    {
        const auto columns = linear_taps(x_), rows = linear_taps(y_);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const BYTE *upper = source_row(rows[row].pixels[0]), *lower = source_row(rows[row].pixels[1]);
            write_row(row, [=, taps = columns.data(), down = rows[row].fraction](int column) {
                const auto [left, right] = taps[column].pixels;
                const Lanes weights = Samples::square_weights(taps[column].fraction, down);
                return (read(upper, left) * weights[0] + read(upper, right) * weights[1]) +
                       (read(lower, left) * weights[2] + read(lower, right) * weights[3]);
            });
        }
    }

    // Filters each source column once a row, and then across those results.
    void bicubic() const
    {
        const auto columns = cubic_taps(x_, Samples::cubic_weights), rows = cubic_taps(y_, Samples::cubic_weights);
        const int first = columns.front().pixels.front(), last = columns.back().pixels.back();
        std::vector<Pixel<float>> storage(last - first + 1); // the heap of 32-bit Windows does not align Lanes
        Pixel<float>* const line = storage.data();
        for (std::size_t row = 0; row < rows.size(); ++row) {
            for (int x = first; x <= last; ++x)
                store(&line[x - first], filtered(rows[row], [&](int y) { return read(source_row(y), x); }));
            write_row(row, [=, taps = columns.data()](int column) {
                return Samples::without_overshoot(
                    filtered(taps[column], [=](int x) { return load<Lanes>(&line[x - first]); }));
            });
        }
    }

    static Lanes means(const Sums& sums, auto mean)
    {
        return Lanes{mean(sums[blue]), mean(sums[green]), mean(sums[red]), mean(sums[alpha])};
    }

    void average_areas() const
    {
        const auto columns = footprints(x_), rows = footprints(y_);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            write_row(row, [&](int column) {
                const Box area{columns[column], rows[row]};
                const Sums sums = sum_over(
                    area.y, [&](int y) { return sum_over(area.x, [&](int x) { return read(source_row(y), x); }); });
                const bool is_whole = area.x.size() == x_.scale && area.y.size() == y_.scale;
                const double size = static_cast<double>(area.x.size() * area.y.size()) / fixed_one;
                return means(sums, [&](double sum) {
                    return (is_whole ? Samples::block_mean : Samples::mean)(sum / fixed_one, size);
                });
            });
        }
    }

    // Averages in the one direction that shrinks, and filters with `taps` in the other.
    template <typename Taps>
    void average_runs(const std::vector<Taps>& taps) const
    {
        const bool is_across = x_.shrinks();
        const auto runs = footprints(is_across ? x_ : y_);
        const auto source = [&](int along_run, int along_taps) {
            return is_across ? read(source_row(along_taps), along_run) : read(source_row(along_run), along_taps);
        };
        for (std::size_t row = 0; row < (is_across ? taps.size() : runs.size()); ++row) {
            write_row(row, [&](std::size_t column) {
                const Interval& run = runs[is_across ? column : row];
                const Sums sums = sum_over(run, [&](int position) {
                    return filtered(taps[is_across ? row : column], [&](int tap) { return source(position, tap); });
                });
                const Lanes value = means(sums, [&](double sum) { return Samples::mean(sum, run.size()); });
                return options_.filter == Filter::bicubic ? Samples::without_overshoot(value) : value;
            });
        }
    }

    BVSCALEPARAM param_;
    Axis x_, y_;
    ScaleOptions options_;
};

} // namespace

void resample(const BVSCALEPARAM& param, const SIZE& source_size, const ScaleOptions& options)
{
    if (options.pixel_bytes == FloatSamples::bytes)
        Resampler<FloatSamples>(param, source_size, options).run();
    else if (options.pixel_bytes == ByteSamples::bytes)
        Resampler<ByteSamples>(param, source_size, options).run();
}

} // namespace wrapzo::imaging
