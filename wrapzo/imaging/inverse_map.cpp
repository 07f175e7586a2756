#include "imaging/inverse_map.h"

#include "imaging/channels.h"
#include "wrapzo/dib_operations.h"

#include <bitset>

namespace wrapzo::imaging {
namespace {

// Lets each entry spread from its own cell to the neighbouring ones, a step at a time, until the cube is full.
void spread_palette(std::span<const RGBQUAD> palette, BYTE* table)
{
    std::bitset<cube_cells> is_taken;
    std::array<WORD, cube_cells> taken; // in the order in which they were reached
    auto taken_end = taken.begin();
    const auto take = [&](int cell, BYTE index) {
        if (is_taken[cell])
            return;
        is_taken[cell] = true;
        table[cell] = index;
        *taken_end++ = cell;
    };

    for (std::size_t index = 0; index < palette.size(); ++index)
        take(cube_cell(load<Narrow>(&palette[index])), index);

    for (auto next = taken.begin(); next != taken_end;) {
        const auto generation_end = taken_end;
        std::sort(next, generation_end);
        for (; next != generation_end; ++next) {
            const int cell = *next;
            for (const int step : {cube_cell(1, 0, 0), cube_cell(0, 1, 0), cube_cell(0, 0, 1)}) {
                const int level = cell / step % cube_side;
                if (level > 0)
                    take(cell - step, table[cell]);
                if (level < cube_side - 1)
                    take(cell + step, table[cell]);
            }
        }
    }
}

} // namespace

InverseMap::InverseMap(const Surface& surface)
{
    BYTE* made = nullptr;
    if (uses_palette(surface.type))
        result = BvDibCreateColorQuantizer(&made, surface.header);
    table.reset(made);
}

} // namespace wrapzo::imaging

using namespace wrapzo::imaging;

HRESULT WINAPI BvDibCreateColorQuantizer(BYTE** table, const BITMAPINFOHEADER* palette_dib)
{
    *table = nullptr;
    if (!palette_dib || palette_dib->biClrUsed == 0)
        return E_INVALIDARG;
    *table = static_cast<BYTE*>(allocate_block(cube_cells, false));
    if (!*table)
        return E_OUTOFMEMORY;
    spread_palette(palette_of(*palette_dib), *table);
    return S_OK;
}
