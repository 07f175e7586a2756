// Filling regions, and reading and writing single pixels.

#include "imaging/converter.h"
#include "imaging/inverse_map.h"
#include "wrapzo/dib_operations.h"

using namespace wrapzo::imaging;

namespace {

constexpr DWORD single_pixel_flags = BV_XCHG_WIDE | BV_XCHG_EXACT;

Box pixel_box(std::int64_t x, std::int64_t y)
{
    return {{x, x + 1}, {y, y + 1}};
}

// Fills a clipped box with whichever of the two colours suits the working pixel that `flags` select.
HRESULT fill(const Surface& surface, const Box& box, const Wide& wide, const Narrow& narrow, DWORD flags)
{
    const InverseMap inverse_map(surface);
    if (FAILED(inverse_map.result))
        return inverse_map.result;

    Converter converter(surface, surface, flags, inverse_map.table.get());
    BVWORKPIXEL colour{};
    if (converter.is_wide())
        store(&colour, wide);
    else
        store(&colour, narrow);
    for (auto y = box.y.high - 1; y >= box.y.low; --y) {
        converter.seek_destination(box.x.low, y);
        converter.write_run(box.x.size(), [&](std::int64_t) { return colour; });
    }
    return S_OK;
}

} // namespace

HRESULT WINAPI BvDibFillRect(BITMAPINFOHEADER* dib, void* bits, const RECT* rect, int stride, const BVRGBAFLOAT* colour,
                             DWORD flags)
{
    const Surface surface(dib, bits, stride);
    if (!is_pixel_type(surface.type))
        return E_NOTIMPL;
    const Box box = surface.region(rect, flags) & surface.bounds();
    if (box.empty())
        return S_OK;

    const auto levels = load<Pixel<float>>(colour);
    return fill(surface, box, each_channel<WORD>([&](std::size_t c) { return channel_of<WORD>(levels[c]); }),
                each_channel<BYTE>([&](std::size_t c) { return channel_of<BYTE>(levels[c]); }),
                flags & ~BV_DIB_SUBPIXEL);
}

HRESULT WINAPI BvDibSet(BITMAPINFOHEADER* dib, void* bits, const RECT* rect, int stride, float r, float g, float b,
                        float a, DWORD flags)
{
    const BVRGBAFLOAT colour{b, g, r, a};
    return BvDibFillRect(dib, bits, rect, stride, &colour, flags);
}

HRESULT WINAPI BvDibFillRectChannel(BITMAPINFOHEADER*, void*, const RECT*, int, const BVRGBAFLOAT*, DWORD, DWORD)
{
    return E_NOTIMPL;
}

HRESULT WINAPI BvDibGetPixel(const BITMAPINFOHEADER* dib, const void* bits, int stride, int x, int y, BVDIBPIXEL* pixel)
{
    const Surface surface(dib, bits, stride);
    if (!is_pixel_type(surface.type) || (pixel_box(x, y) & surface.bounds()).empty())
        return E_NOTIMPL;
    Converter converter(surface, surface, single_pixel_flags);
    converter.seek_source(x, y);
    *pixel = converter.read().wide;
    return S_OK;
}

HRESULT WINAPI BvDibSetPixel(BITMAPINFOHEADER* dib, void* bits, int stride, int x, int y, const BVDIBPIXEL* pixel)
{
    const Surface surface(dib, bits, stride);
    if (!is_pixel_type(surface.type))
        return E_NOTIMPL;
    const Box box = pixel_box(x, y) & surface.bounds();
    if (box.empty())
        return E_INVALIDARG;
    return fill(surface, box, load<Wide>(pixel), {}, single_pixel_flags);
}
