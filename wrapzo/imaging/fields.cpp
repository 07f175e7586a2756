// The two fields of interlaced video.

#include "imaging/converter.h"
#include "imaging/inverse_map.h"
#include "wrapzo/dib_operations.h"

using namespace wrapzo::imaging;

namespace {

bool is_in_field(std::int64_t row, int field)
{
    return (row % 2 == 0) == (field != 0);
}

// The row on one side of `row`; at the edge of `rows` the one on the other side, and failing that `row` itself.
std::int64_t neighbour(std::int64_t row, int side, const Interval& rows)
{
    for (const std::int64_t candidate : {row + side, row - side})
        if (candidate >= rows.low && candidate < rows.high)
            return candidate;
    return row;
}

void copy_field(const Surface& dst, const Surface& src, const BoxPair& boxes, int field, DWORD flags,
                const BYTE* inverse_map)
{
    const Box& from = boxes.src;
    Converter converter(dst, src, flags, inverse_map), lower(dst, src, flags);
    for (auto y = from.y.low; y < from.y.high; ++y) {
        converter.seek_destination(boxes.dst.x.low, boxes.dst.y.low + y - from.y.low);
        if (is_in_field(y, field)) {
            converter.seek_source(from.x.low, y);
            converter.convert_run(from.x.size());
            continue;
        }
        converter.seek_source(from.x.low, neighbour(y, -1, from.y));
        lower.seek_source(from.x.low, neighbour(y, +1, from.y));
        converter.write_run(from.x.size(), [&](std::int64_t) {
            return converter.combine(converter.read(), lower.read(), [](int a, int b) { return (a + b) / 2; });
        });
    }
}

} // namespace

HRESULT WINAPI BvDibCopyInterlace(BITMAPINFOHEADER* dst, void* dst_bits, const RECT* dst_rect, int dst_stride,
                                  const BITMAPINFOHEADER* src, const void* src_bits, const RECT* src_rect,
                                  int src_stride, int field, DWORD flags)
{
    const Surface to(dst, dst_bits, dst_stride), from(src, src_bits, src_stride);
    if (!is_pixel_type(to.type) || !is_pixel_type(from.type))
        return E_NOTIMPL;
    const BoxPair given{to.region(dst_rect, flags), from.region(src_rect, flags)};
    if (given.dst.empty() || given.src.empty())
        return S_OK;
    if (!same_size(given.dst, given.src))
        return E_NOTIMPL;

    const InverseMap inverse_map(to);
    if (SUCCEEDED(inverse_map.result))
        copy_field(to, from, clip_pair(given, {to.bounds(), from.bounds()}), field, flags, inverse_map.table.get());
    return inverse_map.result;
}

HRESULT WINAPI BvDibMergeFields(BITMAPINFOHEADER* dst, void* dst_bits, int dst_stride, const BITMAPINFOHEADER* src,
                                const void* src_bits, int src_stride, int field, DWORD)
{
    const Surface to(dst, dst_bits, dst_stride), from(src, src_bits, src_stride);
    if (to.bits != from.bits || to.bounds() != from.bounds())
        return E_NOTIMPL;
    if (to.bounds().empty())
        return S_OK;

    const std::size_t row_bytes = (std::int64_t{to.bits} * to.size.cx + 7) / 8;
    for (int y = 0; y < to.size.cy; ++y)
        if (is_in_field(y, field))
            std::memmove(to.at(0, y), from.at(0, y), row_bytes);
    return S_OK;
}
