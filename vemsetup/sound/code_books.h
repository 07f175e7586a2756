// The Huffman codes of Layer III (ISO/IEC 11172-3, annex B).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vemsetup {

// One code for each symbol, with a 1 bit put in front to mark its length: the code 001 is 0x9.
using CodeBook = std::span<const std::uint32_t>;

struct PairTable {
    CodeBook codes; // the pair (x, y) is symbol x * side + y
    int side;
    int linbits;
};

// By table_select. Table 0 has no codes because all its pairs are zero; 4 and 14 do not exist.
extern const std::array<PairTable, 32> pair_tables;

// By count1table_select. The bits of a symbol are v, w, x and y, from the highest down.
extern const std::array<CodeBook, 2> quad_books;

} // namespace vemsetup
