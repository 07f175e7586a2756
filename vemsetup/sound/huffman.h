// Huffman decoding of a granule's quantised lines.
#pragma once

#include "sound/bit_reader.h"
#include "sound/side_info.h"

namespace vemsetup {

// 15 from the code and 13 further bits.
constexpr int largest_quantised = 15 + 8191;

using QuantisedLines = std::array<std::int16_t, lines_per_granule>;

// Builds the look-up tables now rather than at their first use.
void prepare_huffman_tables();

// Decodes the big values and the quadruples that lie before bit `end`, and zeroes the remaining lines. False when the
// big values run past `end` or ask for a table that does not exist.
bool read_quantised_lines(BitReader& bits, std::size_t end, const Granule& granule, QuantisedLines& lines);

} // namespace vemsetup
