#include "imaging/exchange_kernels.h"

#include "imaging/pixel_formats.h"

namespace wrapzo::imaging {
namespace {

using namespace formats;

// What a byte is multiplied by to fill a 16-bit channel.
constexpr int shifted = 256, exact = 257;

// The source pixel `right` pixels and `down` lines from the record's position.
template <typename F>
typename F::Stored fetch(const BVXCHGFUNCS& record, int right, int down)
{
    const BYTE* const line = record.pSrc + std::ptrdiff_t{down} * record.lLineOffset;
    if constexpr (F::bits >= 8) {
        return load<typename F::Stored>(line + std::ptrdiff_t{right} * (F::bits / 8));
    } else {
        const int bit = record.nSrcBit + right * F::bits;
        return line[bit / 8] >> (8 - F::bits - bit % 8) & ((1 << F::bits) - 1);
    }
}

template <typename F>
void put(const BVXCHGFUNCS& record, const typename F::Stored& stored)
{
    if constexpr (F::bits >= 8) {
        store(record.pDst, stored);
    } else {
        const int shift = 8 - F::bits - record.nDstBit;
        const int mask = ((1 << F::bits) - 1) << shift;
        *record.pDst = (*record.pDst & ~mask) | (stored << shift & mask);
    }
}

template <typename F, typename Byte>
void advance(Byte*& position, int& bit)
{
    if constexpr (F::bits >= 8) {
        position += F::bits / 8;
    } else {
        position += (bit + F::bits) / 8;
        bit = (bit + F::bits) % 8;
    }
}

template <typename F, typename Channel, int Expansion>
struct Reader {
    static Pixel<Channel> pixel(const BVXCHGFUNCS& record, int right = 0, int down = 0)
    {
        const auto decoded = F::decode(fetch<F>(record, right, down), record);
        if constexpr (sizeof decoded == sizeof(Pixel<Channel>))
            return decoded;
        else
            return opaque(each_channel<Channel>([&](std::size_t c) { return decoded[c] * Expansion; }));
    }

    static Pixel<Channel> opaque(Pixel<Channel> result)
    {
        if constexpr (!F::has_alpha)
            result[alpha] = full<Channel>;
        return result;
    }

    static std::array<Pixel<Channel>, 4> square(const BVXCHGFUNCS& record, int right, int down)
    {
        return {pixel(record), pixel(record, right, 0), pixel(record, 0, down), pixel(record, right, down)};
    }

    // A neighbour without weight is left alone, so the last column and row can be read without leaving the image.
    static void read_between(BVXCHGFUNCS& record, int right, int down)
    {
        store(&record.pixels[0], opaque(interpolate(square(record, right != 0, down != 0), right, down)));
    }

    template <int Count>
    static void WINAPI read(BVXCHGFUNCS* record)
    {
        for (int i = 0; i < Count; ++i) {
            store(&record->pixels[i], pixel(*record));
            advance<F>(record->pSrc, record->nSrcBit);
        }
    }

    static void WINAPI read_bilinear(BVXCHGFUNCS* record)
    {
        read_between(*record, record->lFractionX, record->lFractionY);
    }

    static void WINAPI read_vertical(BVXCHGFUNCS* record) { read_between(*record, 0, record->lFractionY); }

    static void WINAPI read_square(BVXCHGFUNCS* record)
    {
        const auto pixels = square(*record, 1, 1);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            store(&record->pixels[i], pixels[i]);
        if (record->nSrcType >= BV_PIXEL_RGB555 && record->nSrcType != BV_PIXEL_RGBA64)
            record->pSrc += record->lLineOffset;
    }
};

template <typename F, typename Channel, int Count>
void WINAPI write(BVXCHGFUNCS* record)
{
    for (int i = 0; i < Count; ++i) {
        const auto pixel = working_pixel<Channel>(*record, i);
        if constexpr (requires { F::encode(pixel, *record); })
            put<F>(*record, F::encode(pixel, *record));
        else
            put<F>(*record, F::encode(narrowed(pixel), *record));
        advance<F>(record->pDst, record->nDstBit);
    }
}

// The mean of the 24-bit pixels that lie wholly in the record's footprint.
void WINAPI read_footprint(BVXCHGFUNCS* record)
{
    const std::int64_t left = record->lFractionX, top = record->lFractionY;
    Pixel<std::int64_t> sum{};
    std::int64_t count = 0;
    for (int y = whole_above(top); y < whole(top + record->lFootprintHeight); ++y) {
        for (int x = whole_above(left); x < whole(left + record->lFootprintWidth); ++x, ++count) {
            const Narrow pixel = Reader<ThreeBytes, BYTE, 1>::pixel(*record, x, y);
            sum = each_channel<std::int64_t>([&](std::size_t c) { return sum[c] + pixel[c]; });
        }
    }
    store(&record->pixels[0], each_channel<BYTE>([&](std::size_t c) { return count ? sum[c] / count : 0; }));
}

// `Expansion` is that of the exact reads.
template <typename F, typename Channel, int Expansion>
void select_readers(BVXCHGFUNCS& record)
{
    using Exact = Reader<F, Channel, Expansion>;
    using Plain = Reader<F, Channel, shifted>;
    const bool is_exact = record.dwFlags & BV_XCHG_EXACT;
    constexpr bool averages = std::is_same_v<F, ThreeBytes> && std::is_same_v<Channel, BYTE>;

    record.pfnRead = is_exact ? Exact::template read<1> : Plain::template read<1>;
    record.pfnRead4 = is_exact ? Exact::template read<4> : Plain::template read<4>;
    record.pfnRead2x2 = Exact::read_square;
    record.pfnReadBilinear = is_exact ? Exact::read_bilinear : record.pfnRead;
    record.pfnReadVertical = is_exact ? Exact::read_vertical : record.pfnRead;
    record.pfnReadShrink = is_exact && averages ? read_footprint : record.pfnReadBilinear;
}

template <typename F, typename Channel>
void select_writers(BVXCHGFUNCS& record)
{
    using Single = std::conditional_t<F::bits == 1, SingleBit, F>;
    record.pfnWrite = write<Single, Channel, 1>;
    record.pfnWrite4 = write<F, Channel, 4>;
}

struct Selectors {
    void (*readers)(BVXCHGFUNCS&) = nullptr;
    void (*writers)(BVXCHGFUNCS&) = nullptr;
};

template <typename F, int Expansion = shifted>
constexpr Selectors wide{select_readers<F, WORD, Expansion>, select_writers<F, WORD>};
template <typename F>
constexpr Selectors direct{select_readers<F, BYTE, shifted>, select_writers<F, BYTE>};

struct TypeKernels {
    Selectors wide, direct;
};

// In the order of the pixel types.
constexpr TypeKernels kernels_by_type[] = {
    {wide<Grey<1>>},
    {wide<Grey<1>>},
    {wide<Grey<2>>},
    {wide<Grey<4>>},
    {wide<Grey<8>, exact>},
    {wide<Grey<16>>},
    {wide<GreyFloat>},
    {wide<Indexed<4>>},
    {wide<Indexed<8>>, direct<Indexed<8>>},
    {wide<Fields<WORD, 5, 5, 5>>},
    {wide<Fields<WORD, 5, 6, 5>>},
    {wide<ThreeBytes, exact>, direct<ThreeBytes>},
    {wide<FourChannels<BYTE>, exact>, direct<FourChannels<BYTE>>},
    {wide<FourChannels<BYTE>, exact>, direct<FourChannels<BYTE>>},
    {wide<Fields<std::uint32_t, 10, 10, 10, 2>>},
    {wide<FourChannels<WORD>>},
    {wide<FourFloats>},
};

const TypeKernels& kernels_of(BVPIXELTYPE type)
{
    return kernels_by_type[type - BV_PIXEL_PALETTE1];
}

} // namespace

bool has_direct_kernels(BVPIXELTYPE type)
{
    return kernels_of(type).direct.writers != nullptr;
}

void select_exchange_kernels(BVXCHGFUNCS& record)
{
    const auto width = record.dwFlags & BV_XCHG_WIDE ? &TypeKernels::wide : &TypeKernels::direct;
    (kernels_of(record.nSrcType).*width).readers(record);
    (kernels_of(record.nDstType).*width).writers(record);
}

} // namespace wrapzo::imaging
