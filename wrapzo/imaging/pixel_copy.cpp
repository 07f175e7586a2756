#include "imaging/pixel_copy.h"

#include "imaging/converter.h"
#include "imaging/inverse_map.h"
#include "wrapzo/dib_operations.h"

namespace wrapzo::imaging {
namespace {

constexpr DWORD soft_edges = BV_DIB_SOFT_TOP | BV_DIB_SOFT_BOTTOM | BV_DIB_SOFT_LEFT | BV_DIB_SOFT_RIGHT;

// Where in the source each destination pixel is taken from. Columns run from the left and rows from the bottom.
class Sampling {
public:
    Sampling(const BoxPair& boxes, DWORD flags, bool reads_between_rows)
        : boxes_(boxes),
          step_x_(step(boxes.dst.x.size(), boxes.src.x.size(), flags)),
          step_y_(step(boxes.dst.y.size(), boxes.src.y.size(), flags)),
          reads_between_rows_(reads_between_rows)
    {}

    std::int64_t source_x(std::int64_t x) const
    {
        const std::int64_t last = fixed(boxes_.src.x.high - 1);
        if (x == boxes_.dst.x.high - 1)
            return last;
        return std::min(last, fixed(boxes_.src.x.low) + (x - boxes_.dst.x.low) * step_x_);
    }

    std::int64_t source_y(std::int64_t y) const
    {
        const std::int64_t climbed = (boxes_.dst.y.high - 1 - y) * step_y_;
        return std::max(fixed(boxes_.src.y.low),
                        fixed(boxes_.src.y.high - 1) - (reads_between_rows_ ? climbed : fixed(whole(climbed))));
    }

    std::int64_t larger_step() const { return std::max(step_x_, step_y_); }

private:
    static std::int64_t step(std::int64_t dst_size, std::int64_t src_size, DWORD flags)
    {
        if (dst_size == src_size || !interpolates(flags))
            return fixed(src_size) / dst_size;
        return dst_size > 1 ? fixed(src_size - 1) / (dst_size - 1) : src_size - 1;
    }

    BoxPair boxes_;
    std::int64_t step_x_, step_y_;
    bool reads_between_rows_;
};

// The ramps along the soft edges of the destination rectangle as it was before clipping.
struct Ramps {
    // How much of the destination shows through at a pixel, of 65536.
    WORD amount_at(std::int64_t x, std::int64_t y) const
    {
        const auto rise = [&](DWORD edge, std::int64_t distance) { return edges & edge ? width - distance : 0; };
        const std::int64_t weight =
            std::max({std::int64_t{0}, rise(BV_DIB_SOFT_LEFT, x - box.x.low), rise(BV_DIB_SOFT_TOP, y - box.y.low),
                      rise(BV_DIB_SOFT_RIGHT, box.x.high - 1 - x), rise(BV_DIB_SOFT_BOTTOM, box.y.high - 1 - y)});
        return static_cast<WORD>(weight * (full<WORD> / (width + 1)));
    }

    Box box;
    DWORD edges;
    std::int64_t width;
};

// Whether converting a pixel gives back the same bits.
bool is_verbatim(BVPIXELTYPE dst, BVPIXELTYPE src)
{
    if (dst != src)
        return has_four_bytes(dst) && has_four_bytes(src);
    return src <= BV_PIXEL_GREY16 || (src >= BV_PIXEL_RGB565 && src <= BV_PIXEL_RGBA64);
}

bool fills_whole_bytes(const Surface& surface, const Interval& columns)
{
    return surface.bit_at(columns.low) == 0 && surface.bit_at(columns.high) == 0;
}

void floats_to_bytes(BYTE* to, const BYTE* from, std::int64_t count)
{
    for (std::int64_t i = 0; i < count; ++i)
        to[i] = channel_of<BYTE>(load<float>(from + i * sizeof(float)));
}

// Converting a 5-5-5 pixel to its own type only clears its spare bit, which can be done to many at once.
void copy_555_run(Converter& converter, std::int64_t count)
{
    using Group [[gnu::vector_size(16)]] = WORD;
    constexpr WORD colour_bits = 0x7FFF;
    constexpr int group_pixels = sizeof(Group) / sizeof(WORD);

    BYTE* to = converter.record.pDst;
    const BYTE* from = converter.record.pSrc;
    for (; count >= group_pixels; count -= group_pixels, to += sizeof(Group), from += sizeof(Group))
        store(to, load<Group>(from) & colour_bits);
    converter.record.pDst = to;
    converter.record.pSrc = from;
    converter.convert_run(count);
}

void copy_unscaled(const Surface& dst, const Surface& src, const BoxPair& boxes, Converter& converter)
{
    const auto& [to, from] = boxes;
    if (is_verbatim(dst.type, src.type) && fills_whole_bytes(dst, to.x) && fills_whole_bytes(src, from.x)) {
        copy_rows(dst.at(to.x.low, to.y.high - 1), dst.stride, src.at(from.x.low, from.y.high - 1), src.stride,
                  to.x.size() * dst.bits / 8, to.y.size());
        return;
    }
    for (auto row = to.y.size() - 1; row >= 0; --row) {
        converter.seek_source(from.x.low, from.y.low + row);
        converter.seek_destination(to.x.low, to.y.low + row);
        if (src.type == BV_PIXEL_RGBA_FLOAT && has_four_bytes(dst.type))
            floats_to_bytes(converter.record.pDst, converter.record.pSrc, to.x.size() * channel_count);
        else if (src.type == BV_PIXEL_RGB555 && dst.type == src.type)
            copy_555_run(converter, to.x.size());
        else
            converter.convert_run(to.x.size());
    }
}

// Writes finish(x, y, source sample) to every pixel of `box`.
void copy_sampled(const Box& box, const Sampling& sampling, Converter& converter, auto finish)
{
    for (auto y = box.y.high - 1; y >= box.y.low; --y) {
        const std::int64_t source_y = sampling.source_y(y);
        converter.seek_destination(box.x.low, y);
        converter.write_run(box.x.size(), [&](std::int64_t column) {
            const std::int64_t x = box.x.low + column;
            return finish(x, y, converter.sample(sampling.source_x(x), source_y));
        });
    }
}

void copy_softly(const Surface& dst, const Box& box, const Ramps& ramps, const Sampling& sampling, Converter& converter)
{
    const BVXCHGPARAMS mix{.nMode = BV_BLEND_MIX};
    Converter backdrop(dst, dst, converter.record.dwFlags, nullptr, &mix);
    BVXCHGFUNCS& record = backdrop.record;
    copy_sampled(box, sampling, converter, [&](std::int64_t x, std::int64_t y, const BVWORKPIXEL& sample) {
        const WORD amount = ramps.amount_at(x, y);
        if (amount == 0)
            return sample;
        backdrop.seek_source(x, y);
        record.pixels[1] = backdrop.read();
        record.pixels[0] = sample;
        record.params.wAmount = amount;
        record.params.bAmount8 = amount >> 8;
        record.pfnBlend(&record);
        return record.pixels[0];
    });
}

} // namespace

bool interpolates(DWORD flags)
{
    constexpr DWORD least_quality = 3;
    return (flags & BV_XCHG_QUALITY) >= least_quality;
}

HRESULT copy_pixels(const Surface& dst, const Surface& src, const BoxPair& boxes, DWORD flags)
{
    const BoxPair clipped = clip_pair(boxes, {dst.bounds(), src.bounds()});
    if (clipped.dst.empty())
        return S_OK;
    const InverseMap inverse_map(dst);
    if (FAILED(inverse_map.result))
        return inverse_map.result;

    Converter converter(dst, src, flags, inverse_map.table.get());
    const Sampling sampling(clipped, flags, converter.record.dwFlags & BV_XCHG_EXACT);
    if (flags & soft_edges) {
        const Ramps ramps{boxes.dst, flags, converter.record.dwFlagsByte * sampling.larger_step() / fixed_one};
        copy_softly(dst, clipped.dst, ramps, sampling, converter);
    } else if (same_size(clipped.dst, clipped.src)) {
        copy_unscaled(dst, src, clipped, converter);
    } else {
        copy_sampled(clipped.dst, sampling, converter, [](auto, auto, const BVWORKPIXEL& sample) { return sample; });
    }
    return S_OK;
}

} // namespace wrapzo::imaging
