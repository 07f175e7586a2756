// The magnitude spectrum of one channel of a capture block, in bins of 5 Hz.
#pragma once

#include <array>
#include <cstdint>

namespace vorezov {

constexpr int analysis_samples = 4410;
constexpr int spectrum_bins = analysis_samples / 2;
constexpr int hertz_per_bin = 5;

// 0.2 s at 22050 samples a second.
using Samples = std::array<std::int8_t, analysis_samples>;
using Spectrum = std::array<long double, spectrum_bins>;

// The magnitudes of the discrete Fourier transform of `samples`.
Spectrum spectrum_of(const Samples& samples);

} // namespace vorezov
