#include "imaging/global_block.h"
#include "imaging/png_errors.h"
#include "imaging/surface.h"
#include "wrapzo/dib.h"
#include "wrapzo/dib_operations.h"
#include "wrapzo/png_files.h"

#include <cstdio>

using namespace wrapzo::imaging;

namespace {

HRESULT write_image(png_structp png, png_infop info, const Surface& image, bool is_interlaced)
{
    constexpr int best_compression = 9;
    png_set_bgr(png);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_PAETH);
    png_set_compression_level(png, best_compression);
    png_set_IHDR(png, info, image.size.cx, image.size.cy, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 is_interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);

    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < image.size.cy; ++y)
            png_write_row(png, image.at(0, y));
    png_write_end(png, nullptr);
    return S_OK;
}

HRESULT encode(std::FILE* file, const Surface& image, bool is_interlaced)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    png_infop info = png_create_info_struct(png);
    HRESULT result = E_FAIL;
    if (info) {
        png_init_io(png, file);
        result = catch_png_errors(png, [&] { return write_image(png, info, image, is_interlaced); });
    }
    png_destroy_write_struct(&png, &info);
    return result;
}

} // namespace

HRESULT WINAPI BvSaveDiskPngDib(const char* path, const BITMAPINFOHEADER* dib, const void* bits,
                                const BVPNGFILEOPTIONS* options)
{
    constexpr DWORD exact_quality = 3;
    if (!path || !dib || !options || !has_four_bytes(options->nPixelType))
        return E_INVALIDARG;

    BITMAPINFOHEADER* converted = nullptr;
    HRESULT result = BvDibAlloc(&converted, options->nPixelType, dib->biWidth, dib->biHeight, nullptr, 0, 0);
    const Block<BITMAPINFOHEADER> owner(converted);
    if (SUCCEEDED(result))
        result = BvDibCopy(converted, nullptr, nullptr, 0, dib, bits, nullptr, 0, exact_quality);
    if (FAILED(result))
        return result;

    std::FILE* const file = std::fopen(path, "wb");
    if (!file)
        return BV_E_FILE_CREATE;
    result = encode(file, Surface(converted, nullptr, 0), options->bInterlace);
    const bool is_flushed = std::fflush(file) == 0; // not every C library reports this failure from fclose
    return std::fclose(file) == 0 && is_flushed ? result : E_FAIL;
}
