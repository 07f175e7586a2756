// The bitmap operations on small images of every type, with any flags and with rectangles over every edge.

#include "tests/support/imaging/image.h"

#include <algorithm>
#include <cstring>

namespace {

using wrapzo::test::Image;

struct Side {
    BYTE type, width, height, unit;
    std::int8_t edges[4];

    Image image() const { return Image(BV_PIXEL_PALETTE1 + type % 17, 1 + width % 9, 1 + height % 9); }

    // From single steps to the ends of the 32-bit range.
    RECT rect() const
    {
        constexpr LONG units[] = {1, 1, 1237, BV_FIXED_ONE, 1 << 24};
        const LONG step = units[unit % std::size(units)];
        return {edges[0] * step, edges[1] * step, edges[2] * step, edges[3] * step};
    }
};

struct Input {
    Side dst, src;
    DWORD flags;
    BVRGBAFLOAT colour;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input;
    if (size < sizeof input)
        return 0;
    std::memcpy(&input, data, sizeof input);
    Image dst = input.dst.image(), src = input.src.image();
    std::copy_n(data, std::min(size, src.bytes().size()), src.bytes().begin());
    const RECT to = input.dst.rect(), from = input.src.rect();

    dst.copy_from(src, input.flags, &to, &from);
    dst.copy_from(src, input.flags, &to);
    dst.copy_from(src, input.flags, nullptr, &from);
    BvDibCopyInterlace(dst, nullptr, &to, 0, src, nullptr, &to, 0, size % 2, input.flags);
    BvDibMergeFields(dst, nullptr, 0, src, nullptr, 0, size % 2, 0);
    BvDibFillRect(dst, nullptr, &to, 0, &input.colour, input.flags);
    BvDibFadeToColor(dst, nullptr, &to, 0, &input.colour, input.colour.alpha, 0, input.flags);
    BvDibFlip(dst, nullptr, &to, 0, 0, 1);
    BvDibSwapRB(dst, nullptr, &to, 0);
    return 0;
}
