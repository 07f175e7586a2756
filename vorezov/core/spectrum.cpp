#include "core/spectrum.h"

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace vorezov {
namespace {

// Not std::complex, whose product is slowed by its care for infinities.
struct Complex {
    long double re;
    long double im;

    Complex operator+(Complex other) const { return {re + other.re, im + other.im}; }
    Complex operator-(Complex other) const { return {re - other.re, im - other.im}; }
    Complex operator*(Complex other) const { return {re * other.re - im * other.im, re * other.im + im * other.re}; }
    Complex conjugate() const { return {re, -im}; }
};

// The real samples are transformed in pairs, as half as many complex points. These are the factors of that number.
constexpr std::array radices{3, 3, 5, 7, 7};
constexpr int largest_radix = 7;

// roots()[i] turns clockwise by i / analysis_samples of a circle.
const std::vector<Complex>& roots()
{
    static const std::vector<Complex> table = [] {
        std::vector<Complex> values(analysis_samples);
        for (int i = 0; i < analysis_samples; ++i) {
            const long double angle = -2 * std::numbers::pi_v<long double> * i / analysis_samples;
            values[i] = {std::cos(angle), std::sin(angle)};
        }
        return values;
    }();
    return table;
}

// Joins `radix` transforms of `part` points each, lying one after the other in `points`, into a single one.
void join(Complex* points, int radix, int part)
{
    const Complex* root = roots().data();
    const int root_step = analysis_samples / (radix * part);
    std::array<Complex, largest_radix> inputs{};
    for (int k = 0; k < part; ++k) {
        for (int r = 0; r < radix; ++r)
            inputs[r] = points[k + r * part];
        for (int bin = k; bin < radix * part; bin += part) {
            Complex sum = inputs[0];
            for (int r = 1, turn = 0; r < radix; ++r) {
                turn += bin * root_step;
                turn -= turn >= analysis_samples ? analysis_samples : 0;
                sum = sum + inputs[r] * root[turn];
            }
            points[bin] = sum;
        }
    }
}

// Decimation in time: transforms the `count` pairs of samples that lie `stride` samples apart.
void transform(const std::int8_t* samples, int stride, Complex* points, int count, std::span<const int> factors)
{
    if (factors.empty()) {
        *points = {static_cast<long double>(samples[0]), static_cast<long double>(samples[1])};
        return;
    }
    const int radix = factors.front();
    const int part = count / radix;
    for (int r = 0; r < radix; ++r)
        transform(&samples[r * stride], stride * radix, &points[r * part], part, factors.subspan(1));
    join(points, radix, part);
}

} // namespace

Spectrum spectrum_of(const Samples& samples)
{
    std::vector<Complex> points(spectrum_bins);
    transform(samples.data(), 2, points.data(), spectrum_bins, radices);

    // The transforms of the even and of the odd samples are the symmetric and the antisymmetric part of the result.
    const Complex* root = roots().data();
    Spectrum spectrum;
    for (int bin = 0; bin < spectrum_bins; ++bin) {
        const Complex mirrored = points[(spectrum_bins - bin) % spectrum_bins].conjugate();
        const Complex odd = (points[bin] - mirrored) * root[bin];
        const Complex twice = points[bin] + mirrored + Complex{odd.im, -odd.re};
        spectrum[bin] = std::sqrt(twice.re * twice.re + twice.im * twice.im) / 2;
    }
    return spectrum;
}

} // namespace vorezov
