#include "imaging/channels.h"
#include "imaging/surface.h"
#include "wrapzo/dib_operations.h"

using namespace wrapzo::imaging;

namespace {

// Calls fade(pixel's address, its coverage) for each pixel that the fixed-point box touches.
void for_each_pixel(const Surface& surface, const Box& box, auto fade)
{
    const int left = whole(box.x.low), right = whole_above(box.x.high);
    for (int y = whole(box.y.low); y < whole_above(box.y.high); ++y) {
        const int row_coverage = coverage(box.y, y);
        BYTE* pixel = surface.at(left, y);
        for (int x = left; x < right; ++x, pixel += surface.bits / 8)
            fade(pixel, coverage(box.x, x) * row_coverage >> fixed_bits);
    }
}

void fade_bytes(const Surface& surface, const Box& box, const Pixel<float>& colour, float amount)
{
    const Narrow target = each_channel<BYTE>([&](std::size_t c) { return channel_of<BYTE>(colour[c]); });
    Pixel<std::array<BYTE, 256>> faded;
    for (std::size_t c = 0; c < channel_count; ++c)
        for (int level = 0; level <= full<BYTE>; ++level)
            faded[c][level] = move_towards(level, target[c], channel_of<BYTE>(amount));

    const int weight = static_cast<int>(amount * fixed_one);
    for_each_pixel(surface, box, [&](BYTE* pixel, int covered) {
        for (std::size_t c = 0; c < channel_count; ++c)
            pixel[c] = covered == fixed_one
                           ? faded[c][pixel[c]]
                           : move_towards(pixel[c], target[c], byte_weight(weight * covered / fixed_one));
    });
}

void fade_floats(const Surface& surface, const Box& box, const Pixel<float>& target, float amount)
{
    const int weight = static_cast<int>(amount * fixed_one);
    for_each_pixel(surface, box, [&](BYTE* pixel, int covered) {
        const float share = static_cast<float>(weight * covered) / (fixed_one * fixed_one);
        const auto old = load<Pixel<float>>(pixel);
        store(pixel, each_channel<float>([&](std::size_t c) { return old[c] + share * (target[c] - old[c]); }));
    });
}

} // namespace

HRESULT WINAPI BvDibFadeToColor(BITMAPINFOHEADER* dib, void* bits, const RECT* rect, int stride,
                                const BVRGBAFLOAT* colour, float amount, DWORD, DWORD flags)
{
    const Surface surface(dib, bits, stride);
    if (!has_four_bytes(surface.type) && surface.type != BV_PIXEL_RGBA_FLOAT)
        return E_NOTIMPL;
    const Box given = rect && flags & BV_DIB_SUBPIXEL ? box_of(*rect) : fixed(surface.region(rect));
    const Box box = given & fixed(surface.bounds());
    if (box.empty())
        return S_OK;

    const auto fade = has_four_bytes(surface.type) ? fade_bytes : fade_floats;
    fade(surface, box, load<Pixel<float>>(colour), unit_range(amount));
    return S_OK;
}
