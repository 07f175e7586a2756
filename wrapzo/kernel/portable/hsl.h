// Hue, saturation and lightness on the scale of the system's colour dialog.
#pragma once

#include <cstdint>

namespace wrapzo {

// Each from 0 to 240.
struct Hsl {
    int hue;
    int saturation;
    int lightness;
};

// Colours are 0x00BBGGRR.
Hsl to_hsl(std::uint32_t color);
std::uint32_t to_rgb(Hsl hsl);

// The colour made lighter or darker if it is close to mid-grey, where inverting it would show nothing.
std::uint32_t away_from_mid_grey(std::uint32_t color);

} // namespace wrapzo
