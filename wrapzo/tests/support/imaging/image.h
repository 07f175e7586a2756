// A packed bitmap for tests, handled through the library's public functions alone.
#pragma once

#include "wrapzo/imaging.h"

#include <array>
#include <bit>
#include <memory>
#include <span>
#include <vector>

namespace wrapzo::test {

using Colour = std::array<int, 4>; // blue, green, red, alpha
using Rows = std::vector<std::vector<int>>;

class Image {
public:
    explicit Image(BITMAPINFOHEADER* owned) : dib_(owned) {}

    Image(BVPIXELTYPE type, int width, int height, const std::vector<RGBQUAD>& palette = {})
    {
        BITMAPINFOHEADER* dib = nullptr;
        BvDibAlloc(&dib, type, width, height, palette.data(), palette.size(), BV_DIB_ZERO);
        dib_.reset(dib);
    }

    // A picture of 8-bit greys, from the top row down.
    Image(BVPIXELTYPE type, const Rows& levels) : Image(type, levels[0].size(), levels.size())
    {
        for (int y = 0; y < dib_->biHeight; ++y)
            for (int x = 0; x < dib_->biWidth; ++x)
                set(x, y, {levels[y][x] * 257, levels[y][x] * 257, levels[y][x] * 257, 65535});
    }

    operator BITMAPINFOHEADER*() const { return dib_.get(); }
    BITMAPINFOHEADER* operator->() const { return dib_.get(); }
    RGBQUAD* palette() const { return reinterpret_cast<RGBQUAD*>(dib_.get() + 1); }

    std::span<BYTE> bytes() const
    {
        const int entries = dib_->biCompression == BI_BITFIELDS ? 3 : dib_->biClrUsed;
        return {reinterpret_cast<BYTE*>(palette() + entries), dib_->biSizeImage};
    }

    Colour get(int x, int y) const
    {
        BVDIBPIXEL pixel{};
        BvDibGetPixel(*this, nullptr, 0, x, y, &pixel);
        return {pixel.blue, pixel.green, pixel.red, pixel.alpha};
    }

    void set(int x, int y, const Colour& colour)
    {
        const BVDIBPIXEL pixel{WORD(colour[0]), WORD(colour[1]), WORD(colour[2]), WORD(colour[3])};
        BvDibSetPixel(*this, nullptr, 0, x, y, &pixel);
    }

    // The green of each pixel in 8 bits, from the top row down.
    Rows levels() const
    {
        Rows rows(dib_->biHeight, std::vector<int>(dib_->biWidth));
        for (int y = 0; y < dib_->biHeight; ++y)
            for (int x = 0; x < dib_->biWidth; ++x)
                rows[y][x] = get(x, y)[1] >> 8;
        return rows;
    }

    HRESULT copy_from(const Image& source, DWORD flags, const RECT* to = nullptr, const RECT* from = nullptr)
    {
        return BvDibCopy(*this, nullptr, to, 0, source, nullptr, from, 0, flags);
    }

private:
    struct Free {
        void operator()(BITMAPINFOHEADER* dib) const { BvDibFree(dib, 0); }
    };
    std::unique_ptr<BITMAPINFOHEADER, Free> dib_;
};

} // namespace wrapzo::test
