// Copying and PNG loading at 1920 x 1080.

#include "runners/benchmark.h"
#include "tests/support/imaging/image.h"

#include <cstring>
#include <png.h>
#include <string>

namespace {

using wrapzo::test::Image;

constexpr int width = 1920, height = 1080;

double milliseconds(auto work)
{
    return 1000 * benchmark::best_seconds(work, 15);
}

void draw_pattern(const Image& image)
{
    const auto bytes = image.bytes();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = i / 97 + i % 7;
}

void measure_copy(BVPIXELTYPE type, const char* name)
{
    Image source(type, width, height), target(type, width, height);
    draw_pattern(source);
    benchmark::report((std::string("wrapzo: copy of ") + name + " / memcpy").c_str(),
                      milliseconds([&] { target.copy_from(source, 0); }), milliseconds([&] {
                          std::memcpy(target.bytes().data(), source.bytes().data(), source->biSizeImage);
                      }),
                      "ms", 1.5);
}

void load_with_libpng(const char* path)
{
    png_image image{.version = PNG_IMAGE_VERSION};
    png_image_begin_read_from_file(&image, path);
    const auto pixels = std::make_unique_for_overwrite<BYTE[]>(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr);
}

void measure_png()
{
    const Image picture(BV_PIXEL_RGBA32, width, height);
    draw_pattern(picture);
    const BVPNGFILEOPTIONS options{BV_PIXEL_RGBA32, false};
    BvSaveDiskPngDib("picture.png", picture, nullptr, &options);
    benchmark::report("wrapzo: PNG loading / libpng alone",
                      milliseconds([] { Image(BvLoadDiskPngDib("picture.png")); }),
                      milliseconds([] { load_with_libpng("picture.png"); }), "ms", 1.2);
}

} // namespace

int main()
{
    measure_copy(BV_PIXEL_GREY4, "4-bit grey");
    measure_copy(BV_PIXEL_GREY8, "8-bit grey");
    measure_copy(BV_PIXEL_RGB555, "15-bit colour");
    measure_copy(BV_PIXEL_RGB24, "24-bit colour");
    measure_copy(BV_PIXEL_RGBA32, "32-bit colour");
    measure_copy(BV_PIXEL_RGBA64, "64-bit colour");
    measure_png();
}
