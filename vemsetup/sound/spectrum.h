// From a granule's main data to its spectrum: scale factors, requantisation and the stereo modes.
#pragma once

#include "sound/bit_reader.h"
#include "sound/side_info.h"

namespace vemsetup {

using Spectrum = std::array<float, lines_per_granule>;

// One for each band of bands_of().
using ScaleFactors = std::array<std::uint8_t, most_bands>;

struct StereoModes {
    bool intensity = false;
    bool mid_side = false;
};

// Builds the tables now rather than at their first use.
void prepare_spectrum_tables();

// Decodes one channel of one granule, which begins at the position of `bits`. The groups of bands marked in `keep`
// retain the factors that `factors` came with. False, and `spectrum` untouched, when the granule cannot be decoded.
bool read_spectrum(BitReader bits, const Granule& granule, const Scfsi& keep, ScaleFactors& factors,
                   Spectrum& spectrum);

// Turns the two spectra of a joint-stereo granule into left and right. `granule` and `factors` are the second
// channel's.
void undo_joint_stereo(StereoModes modes, const Granule& granule, const ScaleFactors& factors, Spectrum& left,
                       Spectrum& right);

} // namespace vemsetup
