// Exchanging rows, and exchanging red with blue.

#include "imaging/channels.h"
#include "imaging/surface.h"
#include "wrapzo/dib_operations.h"

using namespace wrapzo::imaging;

namespace {

void swap_bits(BYTE& a, BYTE& b, BYTE mask)
{
    const BYTE differing = (a ^ b) & mask;
    a ^= differing;
    b ^= differing;
}

void swap_rows(const Surface& surface, Interval columns, std::int64_t upper, std::int64_t lower)
{
    // A run of 4-bit pixels may share its first and its last byte with a pixel outside it.
    constexpr BYTE first_nibble = 0xF0, second_nibble = 0x0F;
    if (surface.bit_at(columns.low) != 0) {
        swap_bits(*surface.at(columns.low, upper), *surface.at(columns.low, lower), second_nibble);
        ++columns.low;
    }
    if (surface.bit_at(columns.high) != 0)
        swap_bits(*surface.at(columns.high, upper), *surface.at(columns.high, lower), first_nibble);
    std::swap_ranges(surface.at(columns.low, upper), surface.at(columns.high, upper), surface.at(columns.low, lower));
}

} // namespace

HRESULT WINAPI BvDibFlip(BITMAPINFOHEADER* dib, void* bits, const RECT* rect, int stride, DWORD, DWORD mirror_rows)
{
    const Surface surface(dib, bits, stride);
    if (surface.type < BV_PIXEL_PALETTE4 || surface.type == BV_PIXEL_RGB30 || surface.type == BV_PIXEL_RGBA_FLOAT)
        return E_NOTIMPL;
    const Box box = surface.region(rect) & surface.bounds();
    if (box.empty() || !mirror_rows)
        return S_OK;

    for (auto upper = box.y.low, lower = box.y.high - 1; upper < lower; ++upper, --lower)
        swap_rows(surface, box.x, upper, lower);
    return S_OK;
}

HRESULT WINAPI BvDibSwapRB(BITMAPINFOHEADER* dib, void* bits, const RECT* rect, int stride)
{
    const Surface surface(dib, bits, stride);
    if (surface.type != BV_PIXEL_RGB24 && !has_four_bytes(surface.type))
        return E_NOTIMPL;
    const Box box = surface.region(rect) & surface.bounds();
    if (box.empty())
        return S_OK;

    const int pixel_bytes = surface.bits / 8;
    for (auto y = box.y.low; y < box.y.high; ++y)
        for (BYTE *pixel = surface.at(box.x.low, y), *end = surface.at(box.x.high, y); pixel != end;
             pixel += pixel_bytes)
            std::swap(pixel[red], pixel[blue]);
    return S_OK;
}
