// Working pixels of either width, and the arithmetic on their channels.
#pragma once

#include "imaging/geometry.h"
#include "wrapzo/exchange.h"

#include <array>
#include <cstring>
#include <limits>

namespace wrapzo::imaging {

enum : std::size_t { blue, green, red, alpha, channel_count };

template <typename Channel>
using Pixel = std::array<Channel, channel_count>;
using Narrow = Pixel<BYTE>;
using Wide = Pixel<WORD>;

template <typename Channel>
constexpr int full = std::numeric_limits<Channel>::max();

// Reads and writes a value at an address of any alignment.
template <typename Value>
Value load(const void* address)
{
    Value value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

template <typename Value>
void store(void* address, const Value& value)
{
    std::memcpy(address, &value, sizeof value);
}

template <typename Channel>
Pixel<Channel> working_pixel(const BVXCHGFUNCS& record, int number)
{
    return load<Pixel<Channel>>(&record.pixels[number]);
}

// The pixel whose channels are make(blue), make(green), make(red) and make(alpha).
template <typename Channel, typename Make>
Pixel<Channel> each_channel(Make make)
{
    return {Channel(make(blue)), Channel(make(green)), Channel(make(red)), Channel(make(alpha))};
}

template <typename Channel>
int colour_sum(const Pixel<Channel>& pixel)
{
    return pixel[blue] + pixel[green] + pixel[red];
}

// Limits a value to the range from 0 to 1. Not a number gives 0.
template <typename Real>
Real unit_range(Real value)
{
    return value > 0 ? std::min<Real>(value, 1) : 0;
}

// A value from 0 to 1 as a channel, truncated.
template <typename Channel, typename Real>
Channel channel_of(Real value)
{
    return static_cast<Channel>(unit_range(value) * full<Channel>);
}

// Moves a byte towards another by `weight` 256ths, truncating the distance.
constexpr int move_towards(int from, int to, int weight)
{
    return from + (to - from) * weight / 256;
}

// A fixed-point fraction as the weight of move_towards.
constexpr int byte_weight(int fixed_fraction)
{
    return fixed_fraction * 255 / fixed_one;
}

// The fixed-point weights of a pixel, its right neighbour and the two a line further, for a position between them.
constexpr std::array<int, 4> bilinear_weights(int right, int down)
{
    const int left = fixed_one - right, up = fixed_one - down;
    return {left * up >> fixed_bits, right * up >> fixed_bits, left * down >> fixed_bits, right * down >> fixed_bits};
}

template <typename Channel>
Pixel<Channel> interpolate(const std::array<Pixel<Channel>, 4>& square, int right, int down)
{
    const auto weights = bilinear_weights(right, down);
    return each_channel<Channel>([&](std::size_t c) {
        return (weights[0] * square[0][c] + weights[1] * square[1][c] + weights[2] * square[2][c] +
                weights[3] * square[3][c]) >>
               fixed_bits;
    });
}

// The cube of all colours at five bits a channel, which inverse colour maps are indexed by.
constexpr int cube_side = 32;
constexpr int cube_cells = cube_side * cube_side * cube_side;

constexpr int cube_cell(int r, int g, int b)
{
    return (r * cube_side + g) * cube_side + b;
}

constexpr int cube_cell(const Narrow& pixel)
{
    return cube_cell(pixel[red] >> 3, pixel[green] >> 3, pixel[blue] >> 3);
}

inline Narrow narrowed(const Wide& pixel)
{
    return each_channel<BYTE>([&](std::size_t c) { return pixel[c] >> 8; });
}

} // namespace wrapzo::imaging
