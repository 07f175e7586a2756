#include "imaging/geometry.h"

#include "wrapzo/dib_operations.h"

namespace wrapzo::imaging {
namespace {

// Clips `leader` to `bounds`, and cuts the same proportion from each end of `follower`.
void clip_with(Interval& leader, const Interval& bounds, Interval& follower)
{
    const Interval clipped = leader & bounds;
    if (clipped.empty() || follower.empty()) {
        leader = follower = {};
        return;
    }
    // Unsigned, because two sizes of 32 bits multiply to all of 64.
    const auto share = [size = std::uint64_t(follower.size()), of = std::uint64_t(leader.size())](std::uint64_t cut) {
        return static_cast<std::int64_t>(cut * size / of);
    };
    follower.low += share(clipped.low - leader.low);
    follower.high -= share(leader.high - clipped.high);
    leader = clipped;
}

} // namespace

BoxPair clip_pair(const BoxPair& boxes, const BoxPair& bounds)
{
    BoxPair clipped = boxes;
    for (const auto axis : {&Box::x, &Box::y}) {
        clip_with(clipped.src.*axis, bounds.src.*axis, clipped.dst.*axis);
        clip_with(clipped.dst.*axis, bounds.dst.*axis, clipped.src.*axis);
    }
    return clipped.dst.empty() ? BoxPair{} : clipped;
}

} // namespace wrapzo::imaging

using namespace wrapzo::imaging;

void WINAPI BvDibPrepareRects(const BITMAPINFOHEADER* dst, RECT* dst_out, const RECT* dst_in,
                              const BITMAPINFOHEADER* src, RECT* src_out, const RECT* src_in, RECT* trim)
{
    const BoxPair images{box_of(SIZE{dst->biWidth, dst->biHeight}), box_of(SIZE{src->biWidth, src->biHeight})};
    const BoxPair given{box_or(dst_in, images.dst), box_or(src_in, images.src)};
    const BoxPair clipped = clip_pair(given, images);
    const bool is_empty = clipped.dst.empty();
    const Box source = src_in || is_empty ? clipped.src : images.src;

    *dst_out = rect_of(dst_in || is_empty ? clipped.dst : images.dst);
    *src_out = rect_of(source);
    if (!trim)
        return;
    const Box moved{{source.x.low - given.src.x.low, source.x.high - given.src.x.high},
                    {source.y.low - given.src.y.low, source.y.high - given.src.y.high}};
    *trim = is_empty ? RECT{} : rect_of(moved);
}
