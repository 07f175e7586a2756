// The short tables of Layer III at 44100 Hz (ISO/IEC 11172-3, annex B).
#pragma once

#include <array>

namespace vemsetup {

// The first line of each scale factor band, and the end of the last.
inline constexpr std::array<int, 23> long_band_edges = {0,  4,  8,   12,  16,  20,  24,  30,  36,  44,  52, 62,
                                                        74, 90, 110, 134, 162, 196, 238, 288, 342, 418, 576};
inline constexpr std::array<int, 14> short_band_edges = {0, 4, 8, 12, 16, 22, 30, 40, 52, 66, 84, 106, 136, 192};

// The bits of a scale factor in the lower and in the upper bands, by scalefac_compress.
inline constexpr std::array<int, 16> slen1 = {0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4};
inline constexpr std::array<int, 16> slen2 = {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3};

// What preflag adds to the scale factor of each long band.
inline constexpr std::array<int, 22> pretab = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 0};

inline constexpr std::array<double, 8> alias_coefficients = {-0.6,   -0.535, -0.33,   -0.185,
                                                             -0.095, -0.041, -0.0142, -0.0037};

} // namespace vemsetup
