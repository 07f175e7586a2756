// An image as the operations see it, with the defaults for its pixels and stride filled in.
#pragma once

#include "imaging/geometry.h"
#include "imaging/pixel_types.h"

#include <cstddef>
#include <span>

namespace wrapzo::imaging {

// The distance from a header to the pixels in its block.
std::size_t pixels_offset(const BITMAPINFOHEADER& header);

// The entries of a header's palette that a pixel can name.
std::span<const RGBQUAD> palette_of(const BITMAPINFOHEADER& header);

struct Surface {
    // A null header gives an empty surface without a type.
    Surface(const BITMAPINFOHEADER* dib, const void* pixels, int row_stride);

    Box bounds() const { return box_of(size); }

    // A caller's rectangle in whole pixels, not yet clipped; `flags` may say that it is in fixed point.
    Box region(const RECT* rect, DWORD flags = 0) const;

    // The byte in which a pixel begins, and the bit within it. Rows count from the top.
    BYTE* at(std::int64_t x, std::int64_t y) const { return bottom_row + (size.cy - 1 - y) * stride + x * bits / 8; }
    int bit_at(std::int64_t x) const { return static_cast<int>(x * bits % 8); }

    const BITMAPINFOHEADER* header;
    BVPIXELTYPE type;
    int bits = 0;
    SIZE size{};
    BYTE* bottom_row = nullptr;
    int stride = 0; // from a row to the one above
};

// Copies `count` rows, which may overlap, from the given ones onwards.
void copy_rows(BYTE* to, int to_stride, const BYTE* from, int from_stride, std::size_t row_bytes, std::int64_t count);

} // namespace wrapzo::imaging
