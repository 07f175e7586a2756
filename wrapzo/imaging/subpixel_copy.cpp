#include "imaging/subpixel_copy.h"

#include "imaging/converter.h"
#include "imaging/inverse_map.h"
#include "wrapzo/dib_operations.h"

namespace wrapzo::imaging {
namespace {

// Runs from edge pixel to edge pixel, like a copy between whole pixels.
LONG step_between(const Interval& dst, const Interval& src)
{
    const std::int64_t step = fixed(src.size() - fixed_one) / std::max<std::int64_t>(dst.size() - fixed_one, 1);
    return static_cast<LONG>(dst.size() == src.size() ? fixed_one : std::min(step, src.size()));
}

// S_FALSE when less than a pixel is left to copy.
HRESULT prepare(BVSUBPIXELPARAM& param, const Surface& dst, const Surface& src, const BoxPair& boxes, DWORD flags)
{
    const BoxPair bounds{fixed(dst.bounds()), fixed(src.bounds())};
    if (!fits_rect(bounds.dst) || !fits_rect(bounds.src))
        return E_INVALIDARG;
    const auto [to, from] = clip_pair(boxes, bounds);
    if (is_below_a_pixel(to) || is_below_a_pixel(from))
        return S_FALSE;

    InverseMap inverse_map(dst);
    param = {.rcDst = rect_of(to),
             .rcSrc = rect_of(from),
             .lScaleX = step_between(to.x, from.x),
             .lScaleY = step_between(to.y, from.y),
             .dwFlags = flags,
             .pInverseMap = inverse_map.table.release()};
    return inverse_map.result;
}

std::int64_t source_position(int pixel, const Interval& dst, const Interval& src, LONG step)
{
    const std::int64_t position = src.low + ((fixed(pixel) - dst.low) * step >> fixed_bits);
    return std::clamp(position, fixed(whole(src.low)), fixed(whole_above(src.high) - 1));
}

void draw(const BVSUBPIXELPARAM& param, const Surface& dst, const Surface& src)
{
    const Box to = box_of(param.rcDst), from = box_of(param.rcSrc);
    Converter converter(dst, src, param.dwFlags, param.pInverseMap);
    Converter backdrop(dst, dst, converter.record.dwFlags);

    const auto pixel_at = [&](int x, int y) {
        const BVWORKPIXEL sample = converter.sample(source_position(x, to.x, from.x, param.lScaleX),
                                                    source_position(y, to.y, from.y, param.lScaleY));
        const int covered = coverage(to.x, x) * coverage(to.y, y) >> fixed_bits;
        if (covered == fixed_one)
            return sample;
        backdrop.seek_source(x, y);
        return converter.combine(backdrop.read(), sample, [&](int old, int fresh) {
            return converter.is_wide() ? old + (fresh - old) * covered / fixed_one
                                       : move_towards(old, fresh, byte_weight(covered));
        });
    };

    const int left = whole(to.x.low);
    for (int y = whole(to.y.low); y < whole_above(to.y.high); ++y) {
        converter.seek_destination(left, y);
        converter.write_run(whole_above(to.x.high) - left, [&](int column) { return pixel_at(left + column, y); });
    }
}

} // namespace

HRESULT copy_subpixels(const Surface& dst, const Surface& src, const BoxPair& boxes, DWORD flags)
{
    BVSUBPIXELPARAM param{};
    const HRESULT result = prepare(param, dst, src, boxes, flags);
    if (result == S_OK)
        draw(param, dst, src);
    DibCleanupSubpixelParam(&param);
    return FAILED(result) ? result : S_OK;
}

} // namespace wrapzo::imaging

using namespace wrapzo::imaging;

BOOL WINAPI DibPrepareSubpixelParam(BVSUBPIXELPARAM* param, BITMAPINFOHEADER* dst, void* dst_bits, const RECT* dst_rect,
                                    int dst_stride, const BITMAPINFOHEADER* src, const void* src_bits,
                                    const RECT* src_rect, int src_stride, DWORD flags)
{
    *param = {};
    const Surface to(dst, dst_bits, dst_stride), from(src, src_bits, src_stride);
    const BoxPair boxes{box_or(dst_rect, fixed(to.bounds())), box_or(src_rect, fixed(from.bounds()))};
    return is_pixel_type(to.type) && is_pixel_type(from.type) && prepare(*param, to, from, boxes, flags) == S_OK;
}

void WINAPI DibCleanupSubpixelParam(BVSUBPIXELPARAM* param)
{
    free_block(param->pInverseMap);
    param->pInverseMap = nullptr;
}
