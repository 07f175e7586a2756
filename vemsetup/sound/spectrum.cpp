#include "sound/spectrum.h"

#include "sound/band_tables.h"
#include "sound/huffman.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vemsetup {
namespace {

// Gains count in quarter powers of two. Scale factors and subblock gains take at most 116 off the global gain.
constexpr int lowest_gain = -128;
constexpr int highest_gain = 255;
constexpr int unity_gain = 210;

// Higher positions mean that the band is not intensity coded.
constexpr int intensity_positions = 7;

struct Tables {
    std::array<float, largest_quantised + 1> four_thirds;
    std::array<float, highest_gain - lowest_gain + 1> gains;
    std::array<float, intensity_positions> left_share;

    Tables()
    {
        for (int i = 0; i < std::ssize(four_thirds); ++i)
            four_thirds[i] = static_cast<float>(i * std::cbrt(i));
        for (int i = 0; i < std::ssize(gains); ++i)
            gains[i] = static_cast<float>(std::exp2((i + lowest_gain - unity_gain) / 4.0));
        for (int position = 0; position < intensity_positions; ++position) {
            const double angle = position * std::numbers::pi / 12;
            left_share[position] = static_cast<float>(std::sin(angle) / (std::sin(angle) + std::cos(angle)));
        }
    }
};

const Tables& tables()
{
    static const Tables all;
    return all;
}

void read_long_factors(BitReader& bits, const Granule& granule, const Scfsi& keep, ScaleFactors& factors)
{
    constexpr std::array group_edges = {0, 6, 11, 16, 21};
    for (std::size_t group = 0; group < keep.size(); ++group) {
        if (keep[group])
            continue;
        const int length = (group < 2 ? slen1 : slen2)[granule.scalefac_compress];
        for (int band = group_edges[group]; band < group_edges[group + 1]; ++band)
            factors[band] = static_cast<std::uint8_t>(bits.read(length));
    }
    factors[group_edges.back()] = 0;
}

void read_short_factors(BitReader& bits, const Granule& granule, ScaleFactors& factors)
{
    constexpr int upper_factors = 6 * short_windows;
    const int sent = static_cast<int>(bands_of(granule).size()) - short_windows;
    factors.fill(0);
    for (int band = 0; band < sent; ++band) {
        const int length = (band < sent - upper_factors ? slen1 : slen2)[granule.scalefac_compress];
        factors[band] = static_cast<std::uint8_t>(bits.read(length));
    }
}

void requantise(const QuantisedLines& lines, const Granule& granule, const ScaleFactors& factors, Spectrum& spectrum)
{
    const Tables& table = tables();
    const int factor_step = granule.scalefac_scale ? 4 : 2;
    const auto bands = bands_of(granule);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const Band& band = bands[i];
        int gain = granule.global_gain - factor_step * factors[i];
        if (band.window != Band::long_window)
            gain -= 8 * granule.subblock_gain[band.window];
        else if (granule.preflag)
            gain -= factor_step * pretab[i];

        const float scale = table.gains[gain - lowest_gain];
        for (int line = band.start; line < band.start + band.width; ++line)
            spectrum[line] = std::copysign(scale * table.four_thirds[std::abs(lines[line])], float(lines[line]));
    }
}

void undo_mid_side(std::span<float> left, std::span<float> right)
{
    constexpr float scale = std::numbers::sqrt2_v<float> / 2;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const float mid = left[i];
        const float side = right[i];
        left[i] = (mid + side) * scale;
        right[i] = (mid - side) * scale;
    }
}

void undo_intensity(int position, std::span<float> left, std::span<float> right)
{
    const float left_share = tables().left_share[position];
    const float right_share = tables().left_share[intensity_positions - 1 - position];
    for (std::size_t i = 0; i < left.size(); ++i) {
        right[i] = left[i] * right_share;
        left[i] *= left_share;
    }
}

// The top band has no scale factor, and takes the position of the one below it.
int intensity_position(std::span<const Band> bands, std::size_t index, const ScaleFactors& factors)
{
    const std::size_t stride = bands[index].window == Band::long_window ? 1 : short_windows;
    return factors[index + stride < bands.size() ? index : index - stride];
}

} // namespace

void prepare_spectrum_tables()
{
    prepare_huffman_tables();
    tables();
}

bool read_spectrum(BitReader bits, const Granule& granule, const Scfsi& keep, ScaleFactors& factors, Spectrum& spectrum)
{
    if (granule.window_switching && granule.block_type == BlockType::normal)
        return false;

    const std::size_t end = bits.position() + granule.part2_3_length;
    if (granule.block_type == BlockType::short_blocks)
        read_short_factors(bits, granule, factors);
    else
        read_long_factors(bits, granule, keep, factors);

    QuantisedLines lines;
    if (!read_quantised_lines(bits, end, granule, lines))
        return false;
    requantise(lines, granule, factors, spectrum);
    return true;
}

void undo_joint_stereo(StereoModes modes, const Granule& granule, const ScaleFactors& factors, Spectrum& left,
                       Spectrum& right)
{
    if (!modes.intensity) {
        if (modes.mid_side)
            undo_mid_side(left, right);
        return;
    }

    // Intensity coding covers the bands above the last one in which the second channel sounds, window by window.
    std::array<bool, short_windows> sounded{};
    const auto bands = bands_of(granule);
    for (std::size_t i = bands.size(); i-- > 0;) {
        const Band& band = bands[i];
        const auto left_lines = std::span(left).subspan(band.start, band.width);
        const auto right_lines = std::span(right).subspan(band.start, band.width);
        const auto windows =
            band.window == Band::long_window ? std::span<bool>(sounded) : std::span(sounded).subspan(band.window, 1);
        if (std::ranges::any_of(right_lines, [](float line) { return line != 0; }))
            std::ranges::fill(windows, true);

        const int position = intensity_position(bands, i, factors);
        if (std::ranges::count(windows, true) == 0 && position < intensity_positions)
            undo_intensity(position, left_lines, right_lines);
        else if (modes.mid_side)
            undo_mid_side(left_lines, right_lines);
    }
}

} // namespace vemsetup
