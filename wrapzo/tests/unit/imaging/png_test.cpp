#include "tests/support/imaging/image.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace wrapzo::test {
namespace {

constexpr BVPNGFILEOPTIONS plain{BV_PIXEL_RGBA32, false};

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
