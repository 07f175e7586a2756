#include "imaging/surface.h"

#include "wrapzo/dib.h"
#include "wrapzo/dib_operations.h"

#include <cstring>
#include <functional>

namespace wrapzo::imaging {
namespace {

std::size_t stored_palette_entries(const BITMAPINFOHEADER& header)
{
    const bool is_implied = header.biCompression == BI_RGB && header.biBitCount >= 1 && header.biBitCount <= 8;
    return header.biClrUsed == 0 && is_implied ? 1U << header.biBitCount : header.biClrUsed;
}

const BYTE* bytes_of(const BITMAPINFOHEADER& header)
{
    return reinterpret_cast<const BYTE*>(&header);
}

} // namespace

std::size_t pixels_offset(const BITMAPINFOHEADER& header)
{
    if (header.biCompression == BI_BITFIELDS)
        return sizeof header + 3 * sizeof(DWORD);
    return header.biSize + stored_palette_entries(header) * sizeof(RGBQUAD);
}

std::span<const RGBQUAD> palette_of(const BITMAPINFOHEADER& header)
{
    const std::size_t most = header.biBitCount == 4 ? 16 : max_palette_entries;
    return {reinterpret_cast<const RGBQUAD*>(bytes_of(header) + header.biSize),
            std::min(stored_palette_entries(header), most)};
}

Surface::Surface(const BITMAPINFOHEADER* dib, const void* pixels, int row_stride)
    : header(dib), type(BvGetPixelType(dib))
{
    if (!dib)
        return;
    bits = dib->biBitCount;
    size = {dib->biWidth, dib->biHeight};
    // One type serves for sources and destinations; nothing writes to a source.
    bottom_row = const_cast<BYTE*>(pixels ? static_cast<const BYTE*>(pixels) : bytes_of(*dib) + pixels_offset(*dib));
    stride = row_stride != 0 ? row_stride : static_cast<int>(natural_stride(bits, size.cx));
}

Box Surface::region(const RECT* rect, DWORD flags) const
{
    if (!rect)
        return bounds();
    return flags & BV_DIB_SUBPIXEL ? truncated(box_of(*rect)) : box_of(*rect);
}

void copy_rows(BYTE* to, int to_stride, const BYTE* from, int from_stride, std::size_t row_bytes, std::int64_t count)
{
    const bool is_last_first = std::greater<const BYTE*>()(to, from) == (to_stride > 0);
    for (std::int64_t done = 0; done < count; ++done) {
        const std::int64_t row = is_last_first ? count - 1 - done : done;
        std::memmove(to + row * to_stride, from + row * from_stride, row_bytes);
    }
}

} // namespace wrapzo::imaging
