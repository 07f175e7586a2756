// An exchange record that knows its two images, so that it can be positioned by coordinates.
#pragma once

#include "imaging/channels.h"
#include "imaging/surface.h"

namespace wrapzo::imaging {

class Converter {
public:
    // Both images must have a pixel type. `inverse_map` is needed to write a destination that has a palette.
    Converter(const Surface& dst, const Surface& src, DWORD flags, const BYTE* inverse_map = nullptr,
              const BVXCHGPARAMS* blend = nullptr);
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool is_wide() const { return record.dwFlags & BV_XCHG_WIDE; }

    void seek_source(std::int64_t x, std::int64_t y)
    {
        record.pSrc = src_.at(x, y);
        record.nSrcBit = src_.bit_at(x);
    }

    void seek_destination(std::int64_t x, std::int64_t y)
    {
        record.pDst = dst_.at(x, y);
        record.nDstBit = dst_.bit_at(x);
    }

    // The source pixel at the position, moving on by one.
    BVWORKPIXEL read()
    {
        record.pfnRead(&record);
        return record.pixels[0];
    }

    // The source at a fixed-point position, interpolated if the flags ask for it. The position must not lie to the
    // right of the last column's, or below the last row's.
    BVWORKPIXEL sample(std::int64_t x, std::int64_t y);

    // Writes `count` pixels from the destination position on; `pixel_at` gives each one, counting from 0.
    void write_run(std::int64_t count, auto pixel_at)
    {
        std::int64_t done = 0;
        for (; done + 4 <= count; done += 4) {
            // Gathered first, as `pixel_at` may use this record's working pixels.
            store(record.pixels,
                  std::array{pixel_at(done), pixel_at(done + 1), pixel_at(done + 2), pixel_at(done + 3)});
            record.pfnWrite4(&record);
        }
        for (; done < count; ++done) {
            record.pixels[0] = pixel_at(done);
            record.pfnWrite(&record);
        }
    }

    // Converts `count` pixels from the source position to the destination position.
    void convert_run(std::int64_t count);

    // The pixel whose channels are mix(a's, b's), at this record's width.
    BVWORKPIXEL combine(const BVWORKPIXEL& a, const BVWORKPIXEL& b, auto mix) const
    {
        return is_wide() ? combine_as<WORD>(a, b, mix) : combine_as<BYTE>(a, b, mix);
    }

    BVXCHGFUNCS record;

private:
    template <typename Channel>
    static BVWORKPIXEL combine_as(const BVWORKPIXEL& a, const BVWORKPIXEL& b, auto mix)
    {
        const auto first = load<Pixel<Channel>>(&a), second = load<Pixel<Channel>>(&b);
        BVWORKPIXEL result{};
        store(&result, each_channel<Channel>([&](std::size_t c) { return mix(first[c], second[c]); }));
        return result;
    }

    Surface dst_, src_;
    std::array<RGBQUAD, max_palette_entries> palette_{}; // filled up with black, for indices that have no entry
};

} // namespace wrapzo::imaging
