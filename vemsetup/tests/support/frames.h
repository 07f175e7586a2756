// Hand-made Layer III frames of one channel and 32 kbit/s, in which every granule has four low lines.
#pragma once

#include "tests/support/containers.h"

namespace vemsetup {

constexpr std::uint32_t test_frame_header = 0xFFFB10C0;

// The fields are those of the first granule; the second is always sound.
struct TestFrame {
    int global_gain = 190;
    int main_data_begin = 0;
    int part2_3_length = 8;
    int big_values = 0;
    int table_select = 0;
    bool window_switching = false;

    Blob stored() const;
};

} // namespace vemsetup
