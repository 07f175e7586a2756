#include "sound/side_info.h"

#include "sound/band_tables.h"
#include "sound/bit_reader.h"

#include <algorithm>

namespace vemsetup {
namespace {

constexpr int long_band_count = long_band_edges.size() - 1;
constexpr int short_band_count = short_band_edges.size() - 1;

// With window switching the regions are not sent: the first has this many lines and the second the rest.
constexpr int switched_region0_lines = 36;

template <int LongBands, int FirstShortBand>
constexpr auto make_layout()
{
    std::array<Band, LongBands + (short_band_count - FirstShortBand) * short_windows> bands;
    auto next = bands.begin();
    for (int band = 0; band < LongBands; ++band)
        *next++ = {long_band_edges[band], long_band_edges[band + 1] - long_band_edges[band], Band::long_window};
    for (int band = FirstShortBand; band < short_band_count; ++band) {
        const int width = short_band_edges[band + 1] - short_band_edges[band];
        for (int window = 0; window < short_windows; ++window)
            *next++ = {short_band_edges[band] * short_windows + window * width, width, window};
    }
    return bands;
}

constexpr auto long_layout = make_layout<long_band_count, short_band_count>();
constexpr auto short_layout = make_layout<0, 0>();
constexpr auto mixed_layout = make_layout<8, 3>();
static_assert(short_layout.size() == most_bands);

void read_switched_block(BitReader& bits, Granule& granule)
{
    granule.block_type = static_cast<BlockType>(bits.read(2));
    granule.mixed_block = bits.flag();
    granule.table_select[0] = bits.read(5);
    granule.table_select[1] = bits.read(5);
    for (int& gain : granule.subblock_gain)
        gain = bits.read(3);
    granule.region_end = {switched_region0_lines, lines_per_granule, lines_per_granule};
}

void read_normal_block(BitReader& bits, Granule& granule)
{
    for (int& table : granule.table_select)
        table = bits.read(5);
    const int region0_bands = bits.read(4) + 1;
    const int region1_bands = bits.read(3) + 1;
    granule.region_end = {long_band_edges[region0_bands],
                          long_band_edges[std::min(region0_bands + region1_bands, long_band_count)], lines_per_granule};
}

Granule read_granule(BitReader& bits)
{
    Granule granule;
    granule.part2_3_length = bits.read(12);
    granule.big_values = std::min(bits.read(9), lines_per_granule / 2);
    granule.global_gain = bits.read(8);
    granule.scalefac_compress = bits.read(4);
    granule.window_switching = bits.flag();
    if (granule.window_switching)
        read_switched_block(bits, granule);
    else
        read_normal_block(bits, granule);
    for (int& end : granule.region_end)
        end = std::min(end, 2 * granule.big_values);
    granule.preflag = bits.flag();
    granule.scalefac_scale = bits.flag();
    granule.count1table_select = bits.read(1);
    return granule;
}

} // namespace

SideInfo read_side_info(Bytes bytes, int channels)
{
    BitReader bits(bytes);
    SideInfo side;
    side.main_data_begin = bits.read(9);
    const int private_bits = channels == 1 ? 5 : 3;
    bits.skip(private_bits);
    for (int channel = 0; channel < channels; ++channel) {
        for (bool& shared : side.scfsi[channel])
            shared = bits.flag();
    }
    for (auto& granule : side.granules) {
        for (int channel = 0; channel < channels; ++channel)
            granule[channel] = read_granule(bits);
    }
    return side;
}

std::span<const Band> bands_of(const Granule& granule)
{
    if (granule.block_type != BlockType::short_blocks)
        return long_layout;
    if (granule.mixed_block)
        return mixed_layout;
    return short_layout;
}

} // namespace vemsetup
