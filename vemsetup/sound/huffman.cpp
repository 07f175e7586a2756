#include "sound/huffman.h"

#include "sound/code_books.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace vemsetup {
namespace {

// Decodes a code book eight bits at a time: a slot holds either a value or the table for the next eight bits.
class CodeLookup {
public:
    CodeLookup() = default;

    // A symbol comes back with its row in the book in the high four bits and its column in the low four.
    CodeLookup(CodeBook codes, int side) : slots_(table_size)
    {
        for (int symbol = 0; symbol < std::ssize(codes); ++symbol)
            add(codes[symbol], symbol / side << 4 | symbol % side);
    }

    int read(BitReader& bits) const
    {
        Slot slot = slots_[bits.peek(step)];
        while (slot.length == 0) {
            bits.skip(step);
            slot = slots_[slot.value + bits.peek(step)];
        }
        bits.skip(slot.length);
        return slot.value;
    }

private:
    static constexpr int step = 8;
    static constexpr std::size_t table_size = 1 << step;

    struct Slot {
        std::uint16_t value = 0;
        std::uint16_t length = 0; // 0 when `value` is the start of another table
    };

    void add(std::uint32_t marked_code, int value)
    {
        int length = static_cast<int>(std::bit_width(marked_code)) - 1;
        std::size_t table = 0;
        for (; length > step; length -= step) {
            const std::size_t link = table + (marked_code >> (length - step)) % table_size;
            if (slots_[link].value == 0) {
                slots_[link].value = static_cast<std::uint16_t>(slots_.size());
                slots_.resize(slots_.size() + table_size);
            }
            table = slots_[link].value;
        }
        const int spare = step - length;
        std::fill_n(&slots_[table + (marked_code << spare) % table_size], 1 << spare,
                    Slot{static_cast<std::uint16_t>(value), static_cast<std::uint16_t>(length)});
    }

    std::vector<Slot> slots_;
};

struct Lookups {
    std::array<CodeLookup, 32> pairs;
    std::array<CodeLookup, 2> quads;
};

const Lookups& lookups()
{
    static const Lookups all = [] {
        Lookups built;
        for (std::size_t i = 0; i < pair_tables.size(); ++i)
            built.pairs[i] = CodeLookup(pair_tables[i].codes, pair_tables[i].side);
        for (std::size_t i = 0; i < quad_books.size(); ++i)
            built.quads[i] = CodeLookup(quad_books[i], 16);
        return built;
    }();
    return all;
}

// A sign bit follows every value but 0. Written without branches, which could not be predicted.
std::int16_t with_sign(BitReader& bits, int magnitude)
{
    const int negative = bits.read(magnitude != 0 ? 1 : 0);
    return static_cast<std::int16_t>((magnitude ^ -negative) + negative);
}

std::int16_t read_big_value(BitReader& bits, int coded, int linbits)
{
    constexpr int escape = 15;
    return with_sign(bits, coded == escape ? coded + bits.read(linbits) : coded);
}

bool read_pairs(BitReader& bits, int table_select, std::span<std::int16_t> lines)
{
    if (lines.empty() || table_select == 0)
        return true;
    const PairTable& table = pair_tables[table_select];
    if (table.codes.empty())
        return false;

    const CodeLookup& lookup = lookups().pairs[table_select];
    for (std::size_t line = 0; line < lines.size(); line += 2) {
        const int pair = lookup.read(bits);
        lines[line] = read_big_value(bits, pair >> 4, table.linbits);
        lines[line + 1] = read_big_value(bits, pair & 15, table.linbits);
    }
    return true;
}

void read_quads(BitReader& bits, std::size_t end, int table_select, std::span<std::int16_t> lines)
{
    const CodeLookup& lookup = lookups().quads[table_select];
    for (; lines.size() >= 4 && bits.position() < end; lines = lines.subspan(4)) {
        const int quad = lookup.read(bits);
        for (int i = 0; i < 4; ++i)
            lines[i] = with_sign(bits, quad >> (3 - i) & 1);
        // The number of quadruples is not sent, so one that overruns was only stuffing.
        if (bits.position() > end)
            std::ranges::fill(lines.first(4), 0);
    }
}

} // namespace

void prepare_huffman_tables()
{
    lookups();
}

bool read_quantised_lines(BitReader& bits, std::size_t end, const Granule& granule, QuantisedLines& lines)
{
    lines.fill(0);
    int start = 0;
    for (std::size_t region = 0; region < granule.region_end.size(); ++region) {
        const int stop = granule.region_end[region];
        if (!read_pairs(bits, granule.table_select[region], std::span(lines).subspan(start, stop - start)))
            return false;
        start = stop;
    }
    if (bits.position() > end)
        return false;
    read_quads(bits, end, granule.count1table_select, std::span(lines).subspan(start));
    return true;
}

} // namespace vemsetup
