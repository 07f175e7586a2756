// A Layer III frame's side information, and the band layouts that it chooses from. Fields have the standard's names.
#pragma once

#include "payload/bytes.h"

#include <array>

namespace vemsetup {

constexpr int granules_per_frame = 2;
constexpr int subband_count = 32;
constexpr int lines_per_subband = 18;
constexpr int lines_per_granule = subband_count * lines_per_subband;
constexpr int short_windows = 3;
constexpr int most_bands = 39;

// In a mixed block this many subbands at the bottom are transformed as a normal long block.
constexpr int mixed_long_subbands = 2;

enum class BlockType { normal, start, short_blocks, stop };

// How one channel of one granule is coded.
struct Granule {
    int part2_3_length = 0;
    int big_values = 0;
    int global_gain = 0;
    int scalefac_compress = 0;
    bool window_switching = false;
    BlockType block_type = BlockType::normal;
    bool mixed_block = false;
    std::array<int, 3> table_select{};
    std::array<int, short_windows> subblock_gain{};
    std::array<int, 3> region_end{}; // as lines; the last is the end of the big values
    bool preflag = false;
    bool scalefac_scale = false;
    int count1table_select = 0;
};

// For four groups of bands, whether the second granule keeps the scale factors of the first.
using Scfsi = std::array<bool, 4>;

struct SideInfo {
    std::size_t main_data_begin = 0;
    std::array<Scfsi, 2> scfsi{};
    std::array<std::array<Granule, 2>, granules_per_frame> granules; // by granule, then channel
};

// A run of lines that share a scale factor.
struct Band {
    static constexpr int long_window = -1;

    int start = 0;
    int width = 0;
    int window = long_window;
};

// The bytes of side information in a frame of one or two channels.
constexpr std::size_t side_info_size(int channels)
{
    return channels == 1 ? 17 : 32;
}

// Reads the side information; the regions that it gives never reach past the last line.
SideInfo read_side_info(Bytes bytes, int channels);

// The granule's bands in the order of the bit stream: each short band comes three times, once for each window.
std::span<const Band> bands_of(const Granule& granule);

} // namespace vemsetup
