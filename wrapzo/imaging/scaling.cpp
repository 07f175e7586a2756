#include "wrapzo/scaling.h"

#include "imaging/geometry.h"
#include "imaging/resample.h"
#include "imaging/surface.h"

#include <new>

using namespace wrapzo::imaging;

namespace {

// One of the two images of a scaling, with its rectangle in fixed point.
struct Operand {
    const void* top_row;
    SIZE size;
    int stride;
    Box box;
};

enum class Unit { pixels, fixed_point };

Operand operand(const void* top_row, const SIZE* size, int stride, const RECT* rect, Unit unit)
{
    const bool is_fixed = rect && unit == Unit::fixed_point;
    return {top_row, *size, stride, is_fixed ? box_of(*rect) : fixed(box_or(rect, box_of(*size)))};
}

struct Mapping {
    Interval used;
    LONG edge_step, scale;
};

// How `source` is stretched over `target`, of which only `clip` is drawn.
Mapping map_axis(const Interval& source, const Interval& target, const Interval& clip)
{
    const std::int64_t scale = std::max<std::int64_t>(fixed(source.size()) / target.size(), 1);
    const Interval drawn = Interval{target.low, target.low + fixed(source.size()) / scale} & clip;
    const auto to_source = [&](std::int64_t edge) { return source.low + ((edge - target.low) * scale >> fixed_bits); };
    const Interval used = Interval{to_source(drawn.low), to_source(drawn.high)} & source;

    const std::int64_t travel = std::max<std::int64_t>(used.size() - fixed_one, 0);
    const std::int64_t edge_step = clip.size() >= fixed(2) ? fixed(travel) / (clip.size() - fixed_one) : 0;
    return {used, static_cast<LONG>(edge_step), static_cast<LONG>(scale)};
}

bool prepare(BVSCALEPARAM& param, const Operand& dst, const Operand& src)
{
    param = {};
    const Box dst_image = fixed(box_of(dst.size)), src_image = fixed(box_of(src.size));
    if (!fits_rect(dst_image) || !fits_rect(src_image) || !fits_rect(dst.box))
        return false;
    const Box source = src.box & src_image, clip = dst.box & dst_image;
    if (is_below_a_pixel(source) || is_below_a_pixel(clip))
        return false;

    const Mapping x = map_axis(source.x, dst.box.x, clip.x), y = map_axis(source.y, dst.box.y, clip.y);
    const Box used{x.used, y.used};
    param = {.pDst = static_cast<BYTE*>(const_cast<void*>(dst.top_row)),
             .lDstStride = dst.stride,
             .rcDstClip = rect_of(clip),
             .rcDst = rect_of(dst.box),
             .pSrc = static_cast<const BYTE*>(src.top_row),
             .lSrcStride = src.stride,
             .rcSrcUsed = rect_of(used),
             .rcSrcClip = rect_of(source),
             .lEdgeStepX = x.edge_step,
             .lEdgeStepY = y.edge_step,
             .lScaleX = x.scale,
             .lScaleY = y.scale};
    return !used.empty();
}

void copy_unscaled(const BVSCALEPARAM& param, int pixel_bytes)
{
    const Box to = truncated(box_of(param.rcDstClip)), from = truncated(box_of(param.rcSrcUsed));
    copy_rows(param.pDst + to.y.low * param.lDstStride + to.x.low * pixel_bytes, param.lDstStride,
              param.pSrc + from.y.low * param.lSrcStride + from.x.low * pixel_bytes, param.lSrcStride,
              to.x.size() * pixel_bytes, to.y.size());
}

template <Filter filter, Unit unit>
HRESULT scale(void* dst, const SIZE* dst_size, int dst_stride, const RECT* dst_rect, const void* src,
              const SIZE* src_size, int src_stride, const RECT* src_rect, int pixel_bytes, bool average,
              bool hard_edges)
try {
    BVSCALEPARAM param;
    if (!prepare(param, operand(dst, dst_size, dst_stride, dst_rect, unit),
                 operand(src, src_size, src_stride, src_rect, unit)))
        return S_OK;
    if (unit == Unit::pixels && param.lScaleX == fixed_one && param.lScaleY == fixed_one)
        copy_unscaled(param, pixel_bytes);
    else
        resample(param, *src_size, {filter, pixel_bytes, average, hard_edges});
    return S_OK;
} catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
}

} // namespace

BOOL WINAPI BvPrepareSubpixelParam(BVSCALEPARAM* param, void* dst, const SIZE* dst_size, int dst_stride,
                                   const RECT* dst_rect, const void* src, const SIZE* src_size, int src_stride,
                                   const RECT* src_rect)
{
    return prepare(*param, operand(dst, dst_size, dst_stride, dst_rect, Unit::fixed_point),
                   operand(src, src_size, src_stride, src_rect, Unit::fixed_point));
}

HRESULT WINAPI BvDibScale_Bilinear(void* dst, const SIZE* dst_size, int dst_stride, const RECT* dst_rect,
                                   const void* src, const SIZE* src_size, int src_stride, const RECT* src_rect,
                                   int pixel_bytes, BOOL average, BOOL hard_edges)
{
    return scale<Filter::bilinear, Unit::pixels>(dst, dst_size, dst_stride, dst_rect, src, src_size, src_stride,
                                                 src_rect, pixel_bytes, average, hard_edges);
}

HRESULT WINAPI BvDibScale_BiCubic(void* dst, const SIZE* dst_size, int dst_stride, const RECT* dst_rect,
                                  const void* src, const SIZE* src_size, int src_stride, const RECT* src_rect,
                                  int pixel_bytes, BOOL average, BOOL hard_edges)
{
    return scale<Filter::bicubic, Unit::pixels>(dst, dst_size, dst_stride, dst_rect, src, src_size, src_stride,
                                                src_rect, pixel_bytes, average, hard_edges);
}

HRESULT WINAPI BvDibScale_BilinearSubPixel(void* dst, const SIZE* dst_size, int dst_stride, const RECT* dst_rect,
                                           const void* src, const SIZE* src_size, int src_stride, const RECT* src_rect,
                                           int pixel_bytes, BOOL average, BOOL hard_edges)
{
    return scale<Filter::bilinear, Unit::fixed_point>(dst, dst_size, dst_stride, dst_rect, src, src_size, src_stride,
                                                      src_rect, pixel_bytes, average, hard_edges);
}

HRESULT WINAPI BvDibScale_BiCubicSubPixel(void* dst, const SIZE* dst_size, int dst_stride, const RECT* dst_rect,
                                          const void* src, const SIZE* src_size, int src_stride, const RECT* src_rect,
                                          int pixel_bytes, BOOL average, BOOL hard_edges)
{
    return scale<Filter::bicubic, Unit::fixed_point>(dst, dst_size, dst_stride, dst_rect, src, src_size, src_stride,
                                                     src_rect, pixel_bytes, average, hard_edges);
}
