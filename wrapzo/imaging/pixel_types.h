// What tells the pixel types apart in a bitmap's header.
#pragma once

#include "wrapzo/pixels.h"

#include <cstdint>

namespace wrapzo::imaging {

constexpr int max_palette_entries = 256;

constexpr bool is_pixel_type(BVPIXELTYPE type)
{
    return type >= BV_PIXEL_PALETTE1 && type <= BV_PIXEL_RGBA_FLOAT;
}

// The 1-bit palette type is not among these: it is read and written as black and white.
constexpr bool uses_palette(BVPIXELTYPE type)
{
    return type == BV_PIXEL_PALETTE4 || type == BV_PIXEL_PALETTE8;
}

constexpr bool has_four_bytes(BVPIXELTYPE type)
{
    return type == BV_PIXEL_RGB32 || type == BV_PIXEL_RGBA32;
}

// The bytes of a row, padded to a multiple of four.
constexpr std::int64_t natural_stride(int bits_per_pixel, int width)
{
    return (std::int64_t{bits_per_pixel} * width + 31) / 32 * 4;
}

} // namespace wrapzo::imaging
