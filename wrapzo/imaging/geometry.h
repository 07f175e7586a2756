// Rectangles as two intervals, in 64 bits so that no 32-bit rectangle overflows them, and 14-bit fixed point.
#pragma once

#include "wrapzo/pixels.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace wrapzo::imaging {

constexpr int fixed_bits = 14;
constexpr int fixed_one = BV_FIXED_ONE;

// The pixel that a fixed-point position lies in, and how far into it.
constexpr int whole(std::int64_t position)
{
    return static_cast<int>(position >> fixed_bits);
}

constexpr int fraction(std::int64_t position)
{
    return static_cast<int>(position & (fixed_one - 1));
}

// The first pixel that begins at or after a position.
constexpr int whole_above(std::int64_t position)
{
    return whole(position + fixed_one - 1);
}

constexpr std::int64_t fixed(std::int64_t pixels)
{
    return pixels * fixed_one;
}

// From `low` up to but not including `high`.
struct Interval {
    std::int64_t low = 0, high = 0;

    std::int64_t size() const { return high - low; }
    bool empty() const { return high <= low; }
    Interval operator&(const Interval& other) const { return {std::max(low, other.low), std::min(high, other.high)}; }
    bool operator==(const Interval&) const = default;
};

struct Box {
    Interval x, y;

    bool empty() const { return x.empty() || y.empty(); }
    Box operator&(const Box& other) const { return {x & other.x, y & other.y}; }
    bool operator==(const Box&) const = default;
};

inline bool same_size(const Box& a, const Box& b)
{
    return a.x.size() == b.x.size() && a.y.size() == b.y.size();
}

inline Box box_of(const RECT& rect)
{
    return {{rect.left, rect.right}, {rect.top, rect.bottom}};
}

inline Box box_of(const SIZE& size)
{
    return {{0, size.cx}, {0, size.cy}};
}

inline Box box_or(const RECT* rect, const Box& otherwise)
{
    return rect ? box_of(*rect) : otherwise;
}

inline bool fits_rect(const Box& box)
{
    using Limits = std::numeric_limits<LONG>;
    const auto [least, most] = std::minmax({box.x.low, box.x.high, box.y.low, box.y.high});
    return least >= Limits::min() && most <= Limits::max();
}

inline RECT rect_of(const Box& box)
{
    return {LONG(box.x.low), LONG(box.y.low), LONG(box.x.high), LONG(box.y.high)};
}

inline Box fixed(const Box& pixels)
{
    return {{fixed(pixels.x.low), fixed(pixels.x.high)}, {fixed(pixels.y.low), fixed(pixels.y.high)}};
}

// A fixed-point box in whole pixels, each edge truncated towards zero.
inline Box truncated(const Box& box)
{
    return {{box.x.low / fixed_one, box.x.high / fixed_one}, {box.y.low / fixed_one, box.y.high / fixed_one}};
}

inline bool is_below_a_pixel(const Box& fixed_box)
{
    return fixed_box.x.size() < fixed_one || fixed_box.y.size() < fixed_one;
}

// How much of a pixel a fixed-point interval covers.
inline int coverage(const Interval& interval, int pixel)
{
    return static_cast<int>((interval & Interval{fixed(pixel), fixed(pixel + 1)}).size());
}

// A region to draw and the region that it is drawn from.
struct BoxPair {
    Box dst, src;
};

// Clips both boxes to their bounds, cutting the same proportion from the other. Both are empty when nothing is left.
BoxPair clip_pair(const BoxPair& boxes, const BoxPair& bounds);

} // namespace wrapzo::imaging
