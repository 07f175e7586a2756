#include "imaging/channels.h"
#include "wrapzo/colours.h"

#include <optional>

using namespace wrapzo::imaging;

namespace {

struct Rgb {
    double r, g, b;
};

constexpr int sectors = 6;

// In sixths of a turn, for a colour that is not grey.
double hue_of(const Rgb& colour, double most, double least)
{
    const auto lack = [&](double level) { return (most - level) / (most - least); };
    if (colour.r == most)
        return colour.g == least ? 5 + lack(colour.b) : 1 - lack(colour.g);
    if (colour.g == most)
        return colour.b == least ? 1 + lack(colour.r) : 3 - lack(colour.b);
    return colour.r == least ? 3 + lack(colour.g) : 5 - lack(colour.r);
}

BVHSL hsl_of(const Rgb& colour, double opacity)
{
    const auto [least, most] = std::minmax({colour.r, colour.g, colour.b});
    const double lightness = (most + least) / 2, chroma = most - least;
    if (lightness <= 0 || chroma <= 0)
        return {0, 0, lightness, opacity};
    const double saturation = chroma / (lightness > 0.5 ? 2 - most - least : most + least);
    return {hue_of(colour, most, least) / sectors, saturation, lightness, opacity};
}

// Nothing for a hue outside the sectors.
std::optional<Rgb> rgb_of(const BVHSL& hsl)
{
    const double lightness = hsl.lightness, saturation = hsl.saturation;
    const double most =
        lightness <= 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    if (most <= 0)
        return Rgb{};
    const double sixths = hsl.hue * sectors;
    if (!(sixths > -1 && sixths < sectors + 1))
        return std::nullopt;

    const int sector = static_cast<int>(sixths);
    const double least = 2 * lightness - most;
    const double change = most * ((most - least) / most) * (sixths - sector);
    const double rising = least + change, falling = most - change;
    const Rgb by_sector[sectors] = {{most, rising, least},  {falling, most, least}, {least, most, rising},
                                    {least, falling, most}, {rising, least, most},  {most, least, falling}};
    return by_sector[sector % sectors];
}

template <typename Colour>
BVHSL hsl_from(const Colour& colour, double full_scale)
{
    return hsl_of({colour.red / full_scale, colour.green / full_scale, colour.blue / full_scale},
                  colour.alpha / full_scale);
}

template <typename Colour>
void store_hsl(Colour& colour, const BVHSL& hsl, auto convert)
{
    colour.alpha = convert(hsl.alpha);
    if (const auto rgb = rgb_of(hsl))
        colour = {convert(rgb->b), convert(rgb->g), convert(rgb->r), colour.alpha};
}

} // namespace

void WINAPI BVRGBA_To_BVHSL(BVHSL* hsl, const BVRGBA* colour)
{
    *hsl = hsl_from(*colour, full<BYTE>);
}

void WINAPI BVDIBPIXEL_To_BVHSL(BVHSL* hsl, const BVDIBPIXEL* colour)
{
    *hsl = hsl_from(*colour, full<WORD>);
}

void WINAPI BVRGBAFLOAT_To_BVHSL(BVHSL* hsl, const BVRGBAFLOAT* colour)
{
    *hsl = hsl_from(*colour, 1);
}

void WINAPI BVHSL_To_BVRGBA(BVRGBA* colour, const BVHSL* hsl)
{
    store_hsl(*colour, *hsl, channel_of<BYTE, double>);
}

void WINAPI BVHSL_To_BVDIBPIXEL(BVDIBPIXEL* colour, const BVHSL* hsl)
{
    store_hsl(*colour, *hsl, channel_of<WORD, double>);
}

void WINAPI BVHSL_To_BVRGBAFLOAT(BVRGBAFLOAT* colour, const BVHSL* hsl)
{
    store_hsl(*colour, *hsl, [](double level) { return static_cast<float>(level); });
}
