#include "imaging/png_reader.h"

#include "imaging/channels.h"
#include "imaging/global_block.h"
#include "imaging/png_errors.h"
#include "imaging/surface.h"
#include "wrapzo/dib.h"
#include "wrapzo/png_files.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>

namespace wrapzo::imaging {
namespace {

constexpr std::size_t signature_size = 8;
constexpr double display_gamma = 2.2;

struct Picture {
    int width, height, depth, colour_type;
    bool has_transparency; // a tRNS chunk
    double gamma;          // 0 when the file gives none
};

struct Palette {
    std::array<RGBQUAD, max_palette_entries> entries;
    int count = 0;
};

Picture describe(png_structp png, png_infop info)
{
    Picture picture{.width = static_cast<int>(png_get_image_width(png, info)),
                    .height = static_cast<int>(png_get_image_height(png, info)),
                    .depth = png_get_bit_depth(png, info),
                    .colour_type = png_get_color_type(png, info),
                    .has_transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0};
    png_get_gAMA(png, info, &picture.gamma);
    return picture;
}

BVPIXELTYPE pixel_type_for(const Picture& picture)
{
    const BVPIXELTYPE with_alpha = picture.depth == 16 ? BV_PIXEL_RGBA64 : BV_PIXEL_RGBA32;
    if (picture.has_transparency)
        return with_alpha;
    switch (picture.colour_type) {
    case PNG_COLOR_TYPE_GRAY: // the grey types follow each other by doubling depth
        return BV_PIXEL_GREY1 + std::countr_zero(static_cast<unsigned>(picture.depth));
    case PNG_COLOR_TYPE_PALETTE:
        return picture.depth == 2 || picture.depth == 4 ? BV_PIXEL_PALETTE4 : BV_PIXEL_PALETTE8;
    case PNG_COLOR_TYPE_RGB:
        return picture.depth == 8 ? BV_PIXEL_RGB24 : with_alpha;
    default:
        return with_alpha;
    }
}

Palette read_palette(png_structp png, png_infop info, const Picture& picture)
{
    const auto corrected = [&](png_byte level) {
        if (picture.gamma <= 0)
            return level;
        return static_cast<BYTE>(255 * std::pow(level / 255.0, 1 / (display_gamma * picture.gamma)));
    };
    Palette palette;
    png_colorp colours = nullptr;
    png_get_PLTE(png, info, &colours, &palette.count);
    palette.count = std::min(palette.count, 1 << picture.depth);
    for (int i = 0; i < palette.count; ++i)
        palette.entries[i] = {corrected(colours[i].blue), corrected(colours[i].green), corrected(colours[i].red), 255};
    return palette;
}

// Has libpng deliver rows in the layout of `type`. It decides transparency before it corrects the gamma.
void request_layout(png_structp png, const Picture& picture, BVPIXELTYPE type)
{
    if (picture.gamma > 0)
        png_set_gamma(png, display_gamma, picture.gamma);
    if (type == BV_PIXEL_PALETTE8)
        png_set_packing(png);
    if (type == BV_PIXEL_RGBA32 || type == BV_PIXEL_RGBA64) {
        png_set_expand(png);
        png_set_gray_to_rgb(png);
        png_set_filler(png, 0xFFFF, PNG_FILLER_AFTER);
    }
    if (picture.depth == 16)
        png_set_swap(png);
    // libpng exchanges red and blue a byte at a time; read_image does four-byte pixels many at once.
    if (type != BV_PIXEL_RGBA32)
        png_set_bgr(png);
}

template <typename Pixels>
Pixels with_red_and_blue_exchanged(Pixels pixels)
{
    constexpr std::uint32_t green_and_alpha = 0xFF00FF00, low_byte = 0xFF;
    return (pixels & green_and_alpha) | (pixels >> 16 & low_byte) | (pixels & low_byte) << 16;
}

// Turns a row of red, green, blue and alpha into blue, green, red and alpha.
void exchange_red_and_blue(BYTE* row, int width)
{
    using Group [[gnu::vector_size(16)]] = std::uint32_t;
    using Pixel = std::uint32_t;
    BYTE* const end = row + static_cast<std::size_t>(width) * sizeof(Pixel);
    for (; end - row >= static_cast<std::ptrdiff_t>(sizeof(Group)); row += sizeof(Group))
        store(row, with_red_and_blue_exchanged(load<Group>(row)));
    for (; row != end; row += sizeof(Pixel))
        store(row, with_red_and_blue_exchanged(load<Pixel>(row)));
}

// Spreads 2-bit indices to four bits each, in place and therefore from the end.
void widen_indices(BYTE* row, int width)
{
    for (int pair = (width - 1) / 2; pair >= 0; --pair) {
        const int indices = row[pair / 2] >> (pair % 2 ? 0 : 4);
        row[pair] = (indices & 0x0C) << 2 | (indices & 0x03);
    }
}

// Clears what libpng does not write: the padding behind each row's `row_bytes`, and the bits behind the last pixel of
// a row that ends within a byte, which libpng keeps as they were.
void clear_row_ends(const Surface& surface, std::size_t row_bytes, bool ends_within_a_byte)
{
    const std::size_t start = row_bytes - (ends_within_a_byte ? 1 : 0);
    const auto end_bytes = static_cast<std::size_t>(surface.stride) - start;
    if (end_bytes == 0)
        return;
    for (int y = 0; y < surface.size.cy; ++y)
        std::fill_n(surface.at(0, y) + start, end_bytes, 0);
}

HRESULT read_image(png_structp png, png_infop info, Block<BITMAPINFOHEADER>& image)
{
    png_read_info(png, info);
    const Picture picture = describe(png, info);
    const BVPIXELTYPE type = pixel_type_for(picture);
    const Palette palette = uses_palette(type) ? read_palette(png, info, picture) : Palette{};

    BITMAPINFOHEADER* dib = nullptr;
    const HRESULT result =
        BvDibAlloc(&dib, type, picture.width, picture.height, palette.entries.data(), palette.count, 0);
    if (FAILED(result))
        return result;
    image.reset(dib);
    const Surface surface(dib, nullptr, 0);

    request_layout(png, picture, type);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    if (row_bytes > static_cast<std::size_t>(surface.stride))
        return E_FAIL;
    const auto row_bits =
        static_cast<std::size_t>(picture.width) * png_get_bit_depth(png, info) * png_get_channels(png, info);
    clear_row_ends(surface, row_bytes, row_bits % 8 != 0);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < picture.height; ++y) {
            png_read_row(png, surface.at(0, y), nullptr);
            // A row is whole once the last pass has been through it.
            if (type == BV_PIXEL_RGBA32 && pass == passes - 1)
                exchange_red_and_blue(surface.at(0, y), picture.width);
        }
    png_read_end(png, nullptr);

    if (type == BV_PIXEL_PALETTE4 && picture.depth == 2)
        for (int y = 0; y < picture.height; ++y)
            widen_indices(surface.at(0, y), picture.width);
    return S_OK;
}

// Decodes what follows the signature. A null `reader` makes `source` a FILE.
HRESULT decode(void* source, png_rw_ptr reader, BITMAPINFOHEADER*& dib)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    png_infop info = png_create_info_struct(png);
    Block<BITMAPINFOHEADER> image;
    HRESULT result = E_FAIL;
    if (info) {
        png_set_read_fn(png, source, reader);
        png_set_sig_bytes(png, signature_size);
        result = catch_png_errors(png, [&] { return read_image(png, info, image); });
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (SUCCEEDED(result))
        dib = image.release();
    return result;
}

bool starts_with_signature(std::span<const BYTE> bytes)
{
    return bytes.size() >= signature_size && png_sig_cmp(bytes.data(), 0, signature_size) == 0;
}

void read_from_memory(png_structp png, png_bytep to, std::size_t count)
{
    auto& rest = *static_cast<std::span<const BYTE>*>(png_get_io_ptr(png));
    if (count > rest.size())
        png_error(png, "cut short");
    std::copy_n(rest.begin(), count, to);
    rest = rest.subspan(count);
}

} // namespace

HRESULT decode_png(std::span<const BYTE> bytes, BITMAPINFOHEADER*& dib)
{
    if (!starts_with_signature(bytes))
        return BV_E_FILE_CORRUPT;
    auto rest = bytes.subspan(signature_size);
    return decode(&rest, read_from_memory, dib);
}

} // namespace wrapzo::imaging

using namespace wrapzo::imaging;

HRESULT WINAPI BvLoadDiskPngDibEx(const char* path, BITMAPINFOHEADER** dib)
{
    if (dib)
        *dib = nullptr;
    if (!path || !dib)
        return E_INVALIDARG;
    std::FILE* const file = std::fopen(path, "rb");
    if (!file)
        return BV_E_FILE_OPEN;

    BYTE signature[signature_size];
    const bool is_png = starts_with_signature({signature, std::fread(signature, 1, sizeof signature, file)});
    const HRESULT result = is_png ? decode(file, nullptr, *dib) : BV_E_FILE_CORRUPT;
    std::fclose(file);
    return result;
}

BITMAPINFOHEADER* WINAPI BvLoadDiskPngDib(const char* path)
{
    BITMAPINFOHEADER* dib = nullptr;
    BvLoadDiskPngDibEx(path, &dib);
    return dib;
}
