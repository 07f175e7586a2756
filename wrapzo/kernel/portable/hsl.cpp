#include "kernel/portable/hsl.h"

#include <algorithm>

namespace wrapzo {
namespace {

constexpr int scale = 240;
constexpr int half = scale / 2;
constexpr int third = scale / 3;
constexpr int sixth = scale / 6;
constexpr int grey_hue = 2 * third;

// Callers' stored values depend on a channel's range counting as 256 on the way in and as 255 on the way out.
constexpr int channel_range = 256;
constexpr int channel_maximum = 255;

constexpr int least_visible_saturation = 20;
constexpr int dark_edge = 90;
constexpr int light_edge = 150;

int rounded_quotient(int dividend, int divisor)
{
    return (dividend + divisor / 2) / divisor;
}

int level_at(int hue, int low, int high)
{
    hue = (hue + scale) % scale;
    if (hue < sixth)
        return low + rounded_quotient((high - low) * hue, sixth);
    if (hue < half)
        return high;
    return hue < 2 * third ? low + rounded_quotient((high - low) * (2 * third - hue), sixth) : low;
}

std::uint32_t packed(int red, int green, int blue)
{
    return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}

} // namespace

Hsl to_hsl(std::uint32_t color)
{
    const int red = color & 0xFF;
    const int green = color >> 8 & 0xFF;
    const int blue = color >> 16 & 0xFF;
    const int most = std::max({red, green, blue});
    const int least = std::min({red, green, blue});
    const int lightness = rounded_quotient((most + least) * scale, 2 * channel_range);
    const int spread = most - least;
    if (spread == 0)
        return {grey_hue, 0, lightness};

    const auto delta = [&](int channel) { return rounded_quotient((most - channel) * sixth, spread); };
    int hue = 2 * third + delta(green) - delta(red);
    if (red == most)
        hue = delta(blue) - delta(green);
    else if (green == most)
        hue = third + delta(red) - delta(blue);
    const int reach = lightness > half ? 2 * channel_range - (most + least) : most + least;
    return {hue < 0 ? hue + scale : hue, rounded_quotient(spread * scale, reach), lightness};
}

std::uint32_t to_rgb(Hsl hsl)
{
    const auto [hue, saturation, lightness] = hsl;
    if (saturation == 0) {
        const int grey = lightness * channel_maximum / scale;
        return packed(grey, grey, grey);
    }
    const int high = lightness <= half ? rounded_quotient(lightness * (saturation + scale), scale)
                                       : lightness + saturation - rounded_quotient(lightness * saturation, scale);
    const int low = 2 * lightness - high;
    const auto channel = [=](int at) { return rounded_quotient(level_at(at, low, high) * channel_maximum, scale); };
    return packed(channel(hue + third), channel(hue), channel(hue - third));
}

std::uint32_t away_from_mid_grey(std::uint32_t color)
{
    Hsl hsl = to_hsl(color);
    if (hsl.saturation >= least_visible_saturation || hsl.lightness <= dark_edge || hsl.lightness >= light_edge)
        return color;
    hsl.lightness = hsl.lightness > half ? light_edge : dark_edge;
    return to_rgb(hsl);
}

} // namespace wrapzo
