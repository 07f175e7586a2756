// Choosing a palette: the colours in use are covered with boxes, as small as the number of entries allows.

#include "imaging/converter.h"
#include "wrapzo/dib_operations.h"

#include <bitset>

using namespace wrapzo::imaging;

namespace {

using Cube = std::bitset<cube_cells>;

// A cell of the cube, or the size of a box in it.
struct Levels {
    int r, g, b;
};

struct Choice {
    std::array<RGBQUAD, max_palette_entries> colours;
    std::size_t count = 0;
    bool covers_all = true;
};

Cube colours_in(const Surface& source, const Box& region, const Surface& target, DWORD flags)
{
    Cube used;
    Converter converter(target, source, flags);
    for (auto y = region.y.low; y < region.y.high; ++y) {
        converter.seek_source(region.x.low, y);
        for (auto x = region.x.low; x < region.x.high; ++x) {
            const BVWORKPIXEL pixel = converter.read();
            used.set(cube_cell(converter.is_wide() ? narrowed(load<Wide>(&pixel)) : load<Narrow>(&pixel)));
        }
    }
    return used;
}

// Takes the box at `start` out of `uncovered` and returns its colour. Boxes grow with brightness, to double for white.
RGBQUAD cover_box(const Cube& used, Cube& uncovered, const Levels& start, const Levels& shape)
{
    constexpr int white = 3 * cube_side;
    const auto end = [&](int from, int size) {
        return std::min(cube_side, from + size * (white + start.r + start.g + start.b) / white);
    };
    const Levels beyond{end(start.r, shape.r), end(start.g, shape.g), end(start.b, shape.b)};

    Levels top = start;
    for (int r = start.r; r < beyond.r; ++r) {
        for (int g = start.g; g < beyond.g; ++g) {
            for (int b = start.b; b < beyond.b; ++b) {
                if (used[cube_cell(r, g, b)])
                    top = {std::max(top.r, r), std::max(top.g, g), std::max(top.b, b)};
                uncovered.reset(cube_cell(r, g, b));
            }
        }
    }
    const auto middle = [](int low, int high) { return static_cast<BYTE>((low + high) / 2 * (256 / cube_side)); };
    return {middle(start.b, top.b), middle(start.g, top.g), middle(start.r, top.r), 0};
}

Choice cover(const Cube& used, const Levels& shape, std::size_t capacity)
{
    Choice choice;
    Cube uncovered = used;
    for (int cell = 0; cell < cube_cells && choice.count < capacity; ++cell) {
        if (!uncovered[cell])
            continue;
        const Levels start{cell / cube_side / cube_side, cell / cube_side % cube_side, cell % cube_side};
        choice.colours[choice.count++] = cover_box(used, uncovered, start, shape);
    }
    choice.covers_all = uncovered.none();
    return choice;
}

Choice choose_colours(const Cube& used, std::size_t capacity)
{
    for (int n = 2; n <= cube_side; ++n) {
        const int m = n - 1;
        Choice best{};
        for (const Levels& shape :
             {Levels{n, m, m}, {m, n, m}, {m, m, n}, {n, n, m}, {n, m, n}, {m, n, n}, {n, n, n}}) {
            const Choice choice = cover(used, shape, capacity);
            if (choice.covers_all && choice.count > best.count)
                best = choice;
        }
        if (best.count > 0)
            return best;
    }
    // Boxes only reach upwards, so colours along a falling diagonal share none, however large.
    return cover(used, {cube_side, cube_side, cube_side}, capacity);
}

} // namespace

HRESULT WINAPI BvDibQuantizePalette(BITMAPINFOHEADER* palette_dib, const BITMAPINFOHEADER* src, const void* src_bits,
                                    const RECT* src_rect, int src_stride, DWORD flags)
{
    const Surface source(src, src_bits, src_stride), target(palette_dib, nullptr, 0);
    if (!is_pixel_type(source.type))
        return E_NOTIMPL;
    const Box region = source.region(src_rect) & source.bounds();
    if (region.empty())
        return S_OK;
    if (!uses_palette(target.type))
        return E_NOTIMPL;
    if (palette_dib->biClrUsed == 0)
        return E_INVALIDARG;

    const auto palette = palette_of(*palette_dib);
    const Choice choice = choose_colours(colours_in(source, region, target, flags), palette.size());
    std::copy_n(choice.colours.begin(), choice.count, const_cast<RGBQUAD*>(palette.data()));
    return S_OK;
}
