#include "tests/support/imaging/image.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

namespace wrapzo::test {
namespace {

constexpr BVPNGFILEOPTIONS plain{BV_PIXEL_RGBA32, false};
constexpr int grey_colours = 0, palette_colours = 3; // colour types of a PNG file

HRESULT load(const char* path)
{
    BITMAPINFOHEADER* dib = nullptr;
    const HRESULT result = BvLoadDiskPngDibEx(path, &dib);
    EXPECT_EQ(dib != nullptr, SUCCEEDED(result));
    BvDibFree(dib, 0);
    return result;
}

TEST(Png, LoadingSaysWhatIsWrong)
{
    ASSERT_EQ(BvSaveDiskPngDib("cut.png", Image(27, 9, 9), nullptr, &plain), S_OK);
    EXPECT_EQ(load("cut.png"), S_OK);
    std::filesystem::resize_file("cut.png", 50);
    std::ofstream("text.png") << "not a picture";

    EXPECT_EQ(load("cut.png"), E_FAIL);
    EXPECT_EQ(load("text.png"), BV_E_FILE_CORRUPT);
    EXPECT_EQ(load("missing.png"), BV_E_FILE_OPEN);
    EXPECT_EQ(load(nullptr), E_INVALIDARG);
}

// Pixels of `depth` bits packed from the top bit down, as a scanline without its filter byte.
std::string packed(const std::vector<int>& pixels, int depth)
{
    std::string bytes((pixels.size() * depth + 7) / 8, '\0');
    for (std::size_t x = 0; x < pixels.size(); ++x)
        bytes[x * depth / 8] = char(bytes[x * depth / 8] | pixels[x] << (8 - depth - x * depth % 8));
    return bytes;
}

// A PNG file of one row of three pixels, with a palette of black and white when it has one.
void write_png(const char* path, int depth, int colour_type, bool is_interlaced, const std::vector<int>& pixels)
{
    // Interlaced, the row's pixels come in the passes that take columns 0, 2 and 1.
    const std::vector<std::vector<int>> scanlines =
        is_interlaced ? std::vector<std::vector<int>>{{pixels[0]}, {pixels[2]}, {pixels[1]}}
                      : std::vector<std::vector<int>>{pixels};
    std::string raw;
    for (const auto& scanline : scanlines)
        raw += '\0' + packed(scanline, depth);
    std::string deflated(compressBound(raw.size()), '\0');
    uLongf deflated_size = deflated.size();
    compress(reinterpret_cast<Bytef*>(deflated.data()), &deflated_size, reinterpret_cast<const Bytef*>(raw.data()),
             raw.size());

    std::ofstream file(path, std::ios::binary);
    const auto chunk = [&](const std::string& type, const std::string& data) {
        const auto big_endian = [](uLong value) {
            return std::string{char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        };
        const std::string tagged = type + data;
        file << big_endian(data.size()) << tagged
             << big_endian(crc32(0, reinterpret_cast<const Bytef*>(tagged.data()), tagged.size()));
    };
    file << "\x89PNG\r\n\x1A\n";
    chunk("IHDR", std::string{0, 0, 0, char(pixels.size()), 0, 0, 0, 1, char(depth), char(colour_type), 0, 0,
                              char(is_interlaced)});
    if (colour_type == palette_colours)
        chunk("PLTE", std::string("\0\0\0\xFF\xFF\xFF", 6));
    chunk("IDAT", deflated.substr(0, deflated_size));
    chunk("IEND", "");
}

TEST(Png, BitsBeyondTheLastPixelOfARowAreClear)
{
    for (const int colour_type : {grey_colours, palette_colours})
        for (const int depth : {1, 2, 4})
            for (const bool is_interlaced : {false, true}) {
                const int brightest = colour_type == palette_colours ? 1 : (1 << depth) - 1;
                write_png("row.png", depth, colour_type, is_interlaced, {0, 0, brightest});
                {
                    // Leaves the heap dirty where the picture may come to lie.
                    Image litter(16 + std::countr_zero(unsigned(depth)) + 1, 3, 1);
                    std::ranges::fill(litter.bytes(), 0xFF);
                }
                BITMAPINFOHEADER* dib = nullptr;
                ASSERT_EQ(BvLoadDiskPngDibEx("row.png", &dib), S_OK);
                const Image image(dib);
                const int used_bits = 3 * image->biBitCount;
                const std::span<const BYTE> row = image.bytes();
                SCOPED_TRACE(testing::Message() << "colour type " << colour_type << ", " << depth << " bits"
                                                << (is_interlaced ? ", interlaced" : ""));
                EXPECT_EQ(row[used_bits / 8] & (0xFF >> used_bits % 8), 0);
                EXPECT_THAT(row.subspan(used_bits / 8 + 1), testing::Each(0));
                EXPECT_EQ(image.get(2, 0)[1] >> 8, 255);
            }
}

TEST(Png, APictureOfFourGigabytesIsRefused)
{
    constexpr char start[] = "\x89PNG\r\n\x1A\n"
                             "\0\0\0\x0DIHDR\0\1\0\0\0\0\x40\0\x08\6\0\0\0\xE4\x25\x45\x04" // 65536 x 16384, RGBA
                             "\0\0\0\1IDAT";
    std::ofstream("huge.png", std::ios::binary).write(start, sizeof start);
    EXPECT_EQ(load("huge.png"), E_INVALIDARG);
}

TEST(Png, SavingSaysWhatIsWrong)
{
    const Image image(27, 1, 1);
    const BVPNGFILEOPTIONS three_bytes{BV_PIXEL_RGB24, false};
    EXPECT_EQ(BvSaveDiskPngDib("a.png", image, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(BvSaveDiskPngDib("a.png", image, nullptr, &three_bytes), E_INVALIDARG);
    EXPECT_EQ(BvSaveDiskPngDib("missing/a.png", image, nullptr, &plain), BV_E_FILE_CREATE);
    EXPECT_EQ(BvSaveDiskPngDib("/dev/full", image, nullptr, &plain), E_FAIL);
}

} // namespace
} // namespace wrapzo::test
