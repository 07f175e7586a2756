// Colours whose luma and chroma together would overdrive a composite video signal.

#include "imaging/channels.h"
#include "wrapzo/colours.h"

#include <cmath>

namespace {

using Vector = std::array<double, 3>; // blue, green and red, or luma and the two chroma components
using Matrix = std::array<std::array<float, 3>, 3>;

struct ColourSpace {
    Matrix from_rgb, to_rgb;
};

constexpr ColourSpace yuv{
    {{{0.114F, 0.587F, 0.299F}, {0.436798F, -0.289391F, -0.147407F}, {-0.099978F, -0.514799F, 0.614777F}}},
    {{{1, 2.028398F, 0}, {1, -0.393931F, -0.580809F}, {1, 0, 1.140251F}}}};
constexpr ColourSpace yiq{
    {{{0.114F, 0.587F, 0.299F}, {-0.321746F, -0.274133F, 0.595879F}, {0.311878F, -0.523083F, 0.211205F}}},
    {{{1, -1.104744F, 1.701157F}, {1, -0.272558F, -0.646709F}, {1, 0.956295F, 0.621025F}}}};

struct Standard {
    double limit;    // of luma plus chroma
    double pedestal; // the signal level of black
};

constexpr Standard ntsc{1.2162163, 0.075};
constexpr Standard pal{1.2, 0};

// The signal level that the peak of a corrected colour is brought down to.
constexpr double corrected_peak = 1.15;

Vector transformed(const Matrix& matrix, const Vector& v)
{
    const auto row = [&](int i) { return matrix[i][0] * v[0] + matrix[i][1] * v[1] + matrix[i][2] * v[2]; };
    return {row(0), row(1), row(2)};
}

// The transfer curve of video, and its inverse.
double gamma_encoded(double light)
{
    return light >= 0.018 ? 1.099 * std::pow(light, 0.45) - 0.099 : 4.5 * light;
}

float gamma_decoded(double signal)
{
    const double light = signal >= 0.081 ? std::pow((signal + 0.099) / 1.099, 1 / 0.45) : signal / 4.5;
    return static_cast<float>(wrapzo::imaging::unit_range(light));
}

Vector signal_of(const BVRGBAFLOAT& colour, const ColourSpace& space)
{
    return transformed(space.from_rgb,
                       {gamma_encoded(colour.blue), gamma_encoded(colour.green), gamma_encoded(colour.red)});
}

bool is_hot(const Vector& signal, const Standard& standard)
{
    return std::hypot(signal[1], signal[2]) > std::abs(standard.limit - signal[0]);
}

bool correct(BVRGBAFLOAT& colour, const ColourSpace& space, const Standard& standard)
{
    const Vector signal = signal_of(colour, space);
    if (!is_hot(signal, standard))
        return false;

    const auto [luma, first, second] = signal;
    const double gain = 1 - standard.pedestal;
    const double headroom = corrected_peak - (gain * luma + standard.pedestal);
    const double kept = std::min(headroom / (gain * std::hypot(first, second)), 1.0);
    const auto [b, g, r] = transformed(space.to_rgb, {luma, first * kept, second * kept});
    colour = {gamma_decoded(b), gamma_decoded(g), gamma_decoded(r), colour.alpha};
    return true;
}

} // namespace

BOOL WINAPI HotCheckNTSCYIQ(const BVRGBAFLOAT* colour)
{
    return is_hot(signal_of(*colour, yiq), ntsc);
}

BOOL WINAPI HotCheckNTSCYUV(const BVRGBAFLOAT* colour)
{
    return is_hot(signal_of(*colour, yuv), ntsc);
}

BOOL WINAPI HotCheckPALYUV(const BVRGBAFLOAT* colour)
{
    return is_hot(signal_of(*colour, yuv), pal);
}

BOOL WINAPI HotCheckNTSCYIQReturn(BVRGBAFLOAT* colour)
{
    return correct(*colour, yiq, ntsc);
}

BOOL WINAPI HotCheckNTSCYUVReturn(BVRGBAFLOAT* colour)
{
    return correct(*colour, yuv, ntsc);
}

BOOL WINAPI HotCheckPALYUVReturn(BVRGBAFLOAT* colour)
{
    return correct(*colour, yuv, pal);
}
