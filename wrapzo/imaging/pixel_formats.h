// How each pixel type stores a colour. The exchange kernels are templates over these descriptions.
//
// A description has the `bits` of a pixel and the type `Stored` that holds them, and says whether it `has_alpha`.
// `decode` gives a Narrow pixel for channels of 8 bits and a Wide one otherwise; `encode` takes the one that it needs.
#pragma once

#include "imaging/channels.h"

#include <type_traits>

namespace wrapzo::imaging::formats {

template <typename Value, int Bits = 8 * sizeof(Value), bool HasAlpha = false>
struct Format {
    using Stored = Value;
    static constexpr int bits = Bits;
    static constexpr bool has_alpha = HasAlpha;
};

template <typename Channel>
Pixel<Channel> opaque_grey(Channel level)
{
    return {level, level, level, full<Channel>};
}

inline float float_of(int channel)
{
    return static_cast<float>(channel * (65537 / 4294967296.0));
}

template <int Bits>
struct Grey : Format<std::conditional_t<Bits <= 8, BYTE, WORD>, Bits> {
    static auto decode(unsigned level, const BVXCHGFUNCS&)
    {
        if constexpr (Bits == 8)
            return opaque_grey<BYTE>(level);
        else
            return opaque_grey<WORD>(level * (full<WORD> / ((1 << Bits) - 1)));
    }

    static unsigned encode(const Wide& pixel, const BVXCHGFUNCS&) { return colour_sum(pixel) / 3 >> (16 - Bits); }
};

// Written singly, a 1-bit pixel turns white one step of the sum earlier than it does in a group of four.
struct SingleBit : Grey<1> {
    static unsigned encode(const Wide& pixel, const BVXCHGFUNCS&) { return 2 * colour_sum(pixel) > 3 * full<WORD>; }
};

struct GreyFloat : Format<float> {
    static Wide decode(float level, const BVXCHGFUNCS&) { return opaque_grey(channel_of<WORD>(level)); }
    static float encode(const Wide& pixel, const BVXCHGFUNCS&) { return float_of(colour_sum(pixel) / 3); }
};

template <int Bits>
struct Indexed : Format<BYTE, Bits> {
    static Narrow decode(BYTE index, const BVXCHGFUNCS& record)
    {
        const RGBQUAD& entry = record.pSrcPalette[index];
        return {entry.rgbBlue, entry.rgbGreen, entry.rgbRed, full<BYTE>};
    }

    static BYTE encode(const Narrow& pixel, const BVXCHGFUNCS& record) { return record.pInverseMap[cube_cell(pixel)]; }
};

// Bit fields in one integer, blue lowest.
template <typename Integer, int Blue, int Green, int Red, int Alpha = 0>
struct Fields : Format<Integer, 8 * sizeof(Integer), Alpha != 0> {
    static constexpr std::array widths{Blue, Green, Red, Alpha};
    static constexpr std::array shifts{0, Blue, Blue + Green, Blue + Green + Red};

    static Wide decode(Integer stored, const BVXCHGFUNCS&)
    {
        Wide pixel =
            each_channel<WORD>([&](std::size_t c) { return unsigned{stored} >> shifts[c] << (16 - widths[c]); });
        if constexpr (Alpha == 0)
            pixel[alpha] = full<WORD>;
        else
            pixel[alpha] = (stored >> shifts[alpha]) * (full<WORD> / ((1 << Alpha) - 1));
        return pixel;
    }

    static Integer encode(const Wide& pixel, const BVXCHGFUNCS&)
    {
        const auto field = [&](std::size_t c) { return unsigned{pixel[c]} >> (16 - widths[c]) << shifts[c]; };
        return field(blue) | field(green) | field(red) | field(alpha);
    }
};

struct ThreeBytes : Format<std::array<BYTE, 3>> {
    static Narrow decode(const Stored& bytes, const BVXCHGFUNCS&) { return {bytes[0], bytes[1], bytes[2], full<BYTE>}; }
    static Stored encode(const Narrow& pixel, const BVXCHGFUNCS&) { return {pixel[blue], pixel[green], pixel[red]}; }
};

// The four channels of a working pixel as they are.
template <typename Channel>
struct FourChannels : Format<Pixel<Channel>, 8 * sizeof(Pixel<Channel>), true> {
    static Pixel<Channel> decode(const Pixel<Channel>& pixel, const BVXCHGFUNCS&) { return pixel; }
    static Pixel<Channel> encode(const Pixel<Channel>& pixel, const BVXCHGFUNCS&) { return pixel; }
};

struct FourFloats : Format<Pixel<float>, 8 * sizeof(Pixel<float>), true> {
    static Wide decode(const Stored& floats, const BVXCHGFUNCS&)
    {
        return each_channel<WORD>([&](std::size_t c) { return channel_of<WORD>(floats[c]); });
    }

    static Stored encode(const Wide& pixel, const BVXCHGFUNCS&)
    {
        return each_channel<float>([&](std::size_t c) { return float_of(pixel[c]); });
    }
};

} // namespace wrapzo::imaging::formats
