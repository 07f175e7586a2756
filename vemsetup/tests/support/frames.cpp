#include "tests/support/frames.h"

namespace vemsetup {

Blob TestFrame::stored() const
{
    // Main data of zero bits is, in the second quadruple table, four lines of +1 for each byte.
    Blob frame(102);
    frame[0] = 0x10;
    std::size_t position = 8;
    const auto put = [&](int value, int width) {
        for (; width-- > 0; ++position)
            frame[position / 8] |= (value >> width & 1) << (7 - position % 8);
    };

    put(main_data_begin, 9);
    put(0, 9);
    for (const TestFrame& granule : {*this, TestFrame{global_gain}}) {
        put(granule.part2_3_length, 12);
        put(granule.big_values, 9);
        put(granule.global_gain, 8);
        put(0, 4);
        put(granule.window_switching, 1);
        for (int region = 0; region < 3; ++region)
            put(granule.table_select, 5);
        put(0x7F, 7); // the largest region counts, which reach past the last band
        put(1, 3);
    }
    return frame;
}

} // namespace vemsetup
