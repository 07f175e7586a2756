#include "imaging/pixel_types.h"

#include "imaging/channels.h"
#include "wrapzo/dib.h"

#include <bit>

using namespace wrapzo::imaging;

namespace {

struct Layout {
    BVPIXELTYPE type;
    int bits;
    DWORD compression;
    Narrow channel_bits;
};

constexpr Layout layouts[] = {
    {BV_PIXEL_PALETTE1, 1, BI_RGB, {0, 0, 0, 1}},
    {BV_PIXEL_GREY1, 1, BV_BI_GREY, {0, 0, 0, 1}},
    {BV_PIXEL_GREY2, 2, BV_BI_GREY, {0, 0, 0, 2}},
    {BV_PIXEL_GREY4, 4, BV_BI_GREY, {0, 0, 0, 4}},
    {BV_PIXEL_GREY8, 8, BV_BI_GREY, {0, 0, 0, 8}},
    {BV_PIXEL_GREY16, 16, BV_BI_GREY, {0, 0, 0, 16}},
    {BV_PIXEL_GREY_FLOAT, 32, BV_BI_GREY, {0, 0, 0, 32}},
    {BV_PIXEL_PALETTE4, 4, BI_RGB, {8, 8, 8, 0}},
    {BV_PIXEL_PALETTE8, 8, BI_RGB, {8, 8, 8, 0}},
    {BV_PIXEL_RGB555, 16, BI_RGB, {5, 5, 5, 1}},
    {BV_PIXEL_RGB565, 16, BI_BITFIELDS, {5, 6, 5, 0}},
    {BV_PIXEL_RGB24, 24, BI_RGB, {8, 8, 8, 0}},
    {BV_PIXEL_RGB32, 32, BI_RGB, {8, 8, 8, 8}},
    {BV_PIXEL_RGBA32, 32, BV_BI_BGRA, {8, 8, 8, 8}},
    {BV_PIXEL_RGB30, 32, BI_BITFIELDS, {10, 10, 10, 2}},
    {BV_PIXEL_RGBA64, 64, BV_BI_BGRA, {16, 16, 16, 16}},
    {BV_PIXEL_RGBA_FLOAT, 128, BV_BI_BGRA, {32, 32, 32, 32}},
};

using Masks = std::array<DWORD, 3>; // red, green, blue

Layout layout_of(BVPIXELTYPE type)
{
    return is_pixel_type(type) ? layouts[type - BV_PIXEL_PALETTE1] : Layout{};
}

Masks masks_of(const Layout& layout)
{
    if (layout.compression != BI_BITFIELDS)
        return {};
    const Narrow& bits = layout.channel_bits;
    return {BvCreateBitMask(bits[blue] + bits[green], bits[red]), BvCreateBitMask(bits[blue], bits[green]),
            BvCreateBitMask(0, bits[blue])};
}

bool is_own_compression(DWORD compression)
{
    return compression == BV_BI_GREY || compression == BV_BI_BGRA;
}

bool describes(const BITMAPINFOHEADER& header, const Layout& layout)
{
    if (header.biBitCount != layout.bits)
        return false;
    if (header.biCompression != BI_BITFIELDS)
        return layout.compression == (is_own_compression(header.biCompression) ? header.biCompression : DWORD{BI_RGB});

    // Masks may also spell out a BI_RGB layout of 16 or 32 bits.
    if (is_own_compression(layout.compression) || (layout.bits != 16 && layout.bits != 32))
        return false;
    const auto masks = load<Masks>(&header + 1);
    return BvCountBits(masks[0]) == layout.channel_bits[red] && BvCountBits(masks[1]) == layout.channel_bits[green] &&
           BvCountBits(masks[2]) == layout.channel_bits[blue];
}

void swap_red_and_blue(void* to, const void* from, int count)
{
    for (int i = 0; i < count; ++i) {
        const auto colour = load<Narrow>(static_cast<const RGBQUAD*>(from) + i);
        store(static_cast<RGBQUAD*>(to) + i, Narrow{colour[2], colour[1], colour[0], 0});
    }
}

} // namespace

BVPIXELTYPE WINAPI BvGetPixelType(const BITMAPINFOHEADER* header)
{
    for (const Layout& layout : layouts)
        if (header && describes(*header, layout))
            return layout.type;
    return BV_PIXEL_NONE;
}

BOOL WINAPI BvVideo_IsCompressed(const BITMAPINFOHEADER* header)
{
    if (BvGetPixelType(header) == BV_PIXEL_NONE)
        return true;
    const DWORD compression = header->biCompression;
    return compression != BI_RGB && compression != BI_BITFIELDS && !is_own_compression(compression);
}

int WINAPI BvGetPixelBitsPerChannel(BVPIXELTYPE type, BYTE channel_bits[4])
{
    const Layout layout = layout_of(type);
    if (channel_bits)
        store(channel_bits, layout.channel_bits);
    return layout.bits;
}

int WINAPI BvPixelTypeToBitAttribs(BVPIXELTYPE type, DWORD* compression, BVPIXELFORMAT* format, DWORD format_size,
                                   DWORD masks[3])
{
    constexpr LONG grey_space = 4096, unspecified = -1;
    static_assert(sizeof(BVPIXELFORMAT) == 64);

    const Layout layout = layout_of(type);
    if (compression)
        *compression = layout.compression;
    if (masks)
        store(masks, masks_of(layout));
    if (!format)
        return layout.bits;
    if (format_size < sizeof *format)
        return 0;
    *format = {.dwSize = sizeof *format,
               .lColorSpace = layout.compression == BV_BI_GREY ? grey_space : unspecified,
               .lReserved = {0, unspecified, 0, 0},
               .dGamma = 1.0};
    return layout.bits;
}

int WINAPI BvCountBits(DWORD mask)
{
    return std::popcount(mask);
}

DWORD WINAPI BvCreateBitMask(int shift, int count)
{
    constexpr int width = 32;
    if (shift < 0 || shift >= width || count <= 0)
        return 0;
    return ~DWORD{0} >> (width - std::min(count, width)) << shift;
}

void WINAPI BvVideo_PaletteRGBAFromEntry(void* colours, const RGBQUAD* entries, int count)
{
    swap_red_and_blue(colours, entries, count);
}

void WINAPI BvVideo_PaletteEntryFromRGBA(RGBQUAD* entries, const void* colours, int count)
{
    swap_red_and_blue(entries, colours, count);
}
