// BvDibCopy: the choice between the scalers and the two copies that go through the exchange kernels.

#include "imaging/pixel_copy.h"
#include "imaging/subpixel_copy.h"
#include "wrapzo/dib_operations.h"
#include "wrapzo/scaling.h"

using namespace wrapzo::imaging;

namespace {

bool suits_scalers(const Surface& dst, const Surface& src)
{
    return (has_four_bytes(dst.type) && has_four_bytes(src.type)) ||
           (dst.type == BV_PIXEL_RGBA_FLOAT && src.type == BV_PIXEL_RGBA_FLOAT);
}

HRESULT scale(const Surface& dst, const Surface& src, const BoxPair& boxes, bool is_subpixel, DWORD flags)
{
    if (dst.bounds().empty() || src.bounds().empty())
        return S_OK;
    const auto is_addressable = [&](const Surface& surface, const Box& box) {
        return fits_rect(fixed(surface.bounds())) && fits_rect(is_subpixel ? box : fixed(box));
    };
    if (!is_addressable(dst, boxes.dst) || !is_addressable(src, boxes.src))
        return E_INVALIDARG;

    const auto bicubic = is_subpixel ? BvDibScale_BiCubicSubPixel : BvDibScale_BiCubic;
    const auto bilinear = is_subpixel ? BvDibScale_BilinearSubPixel : BvDibScale_Bilinear;
    const auto scaler = flags & BV_DIB_BICUBIC ? bicubic : bilinear;
    const RECT to = rect_of(boxes.dst), from = rect_of(boxes.src);
    return scaler(dst.at(0, 0), &dst.size, -dst.stride, &to, src.at(0, 0), &src.size, -src.stride, &from, dst.bits / 8,
                  (flags & BV_DIB_AVERAGE) != 0, (flags & BV_DIB_HARD_EDGES) != 0);
}

bool has_fractions(const RECT* rect)
{
    return rect && fixed(truncated(box_of(*rect))) != box_of(*rect);
}

} // namespace

HRESULT WINAPI BvDibCopy(BITMAPINFOHEADER* dst, void* dst_bits, const RECT* dst_rect, int dst_stride,
                         const BITMAPINFOHEADER* src, const void* src_bits, const RECT* src_rect, int src_stride,
                         DWORD flags)
{
    const Surface to(dst, dst_bits, dst_stride), from(src, src_bits, src_stride);
    if (!is_pixel_type(to.type) || !is_pixel_type(from.type))
        return E_NOTIMPL;

    const bool is_subpixel =
        flags & BV_DIB_SUBPIXEL && interpolates(flags) && (has_fractions(dst_rect) || has_fractions(src_rect));
    const auto region = [&](const Surface& surface, const RECT* rect) {
        return is_subpixel ? box_or(rect, fixed(surface.bounds())) : surface.region(rect, flags);
    };
    const BoxPair boxes{region(to, dst_rect), region(from, src_rect)};

    if (interpolates(flags) && suits_scalers(to, from))
        return scale(to, from, boxes, is_subpixel, flags);
    return is_subpixel ? copy_subpixels(to, from, boxes, flags) : copy_pixels(to, from, boxes, flags);
}
