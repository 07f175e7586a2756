// Puts pictures through wrapzo.dll for test_imaging.py. Reads commands from standard input, one a line:
//
//   dump PNG RAW                      the pixel type, the size and the 16-bit pixels, from the top row down
//   save PNG PNG INTERLACE
//   copy PNG PNG TYPE WIDTH HEIGHT FLAGS

#include "tests/support/imaging/image.h"

#include <fstream>
#include <iostream>
#include <string>

namespace {

using wrapzo::test::Image;

bool dump(const Image& image, const std::string& path)
{
    std::ofstream file(path, std::ios::binary);
    const auto put = [&](const auto& numbers) { file.write(reinterpret_cast<const char*>(&numbers), sizeof numbers); };
    put(std::array<LONG, 3>{BvGetPixelType(image), image->biWidth, image->biHeight});
    for (int y = 0; y < image->biHeight; ++y)
        for (int x = 0; x < image->biWidth; ++x)
            put(image.get(x, y));
    return file.good();
}

bool save(const Image& image, const std::string& path, bool is_interlaced)
{
    const BVPNGFILEOPTIONS options{BV_PIXEL_RGBA32, is_interlaced};
    return BvSaveDiskPngDib(path.c_str(), image, nullptr, &options) == S_OK;
}

int next_number()
{
    int number = 0;
    std::cin >> number;
    return number;
}

bool copy(const Image& image, const std::string& path)
{
    const int type = next_number(), width = next_number(), height = next_number(), flags = next_number();
    Image converted(type, image->biWidth, image->biHeight), scaled(type, width, height);
    return converted.copy_from(image, 3) == S_OK && scaled.copy_from(converted, flags) == S_OK &&
           save(scaled, path, false);
}

bool perform(const std::string& command, const Image& image, const std::string& output)
{
    if (command == "dump")
        return dump(image, output);
    return command == "save" ? save(image, output, next_number()) : copy(image, output);
}

} // namespace

int main()
{
    for (std::string command, input, output; std::cin >> command >> input >> output;) {
        const Image image(BvLoadDiskPngDib(input.c_str()));
        if (!image || !perform(command, image, output)) {
            std::cout << command << ' ' << input << " failed\n";
            return 1;
        }
    }
}
