#include "imaging/converter.h"

namespace wrapzo::imaging {

Converter::Converter(const Surface& dst, const Surface& src, DWORD flags, const BYTE* inverse_map,
                     const BVXCHGPARAMS* blend)
    : dst_(dst), src_(src)
{
    BvXCHGGetFunctionPointers(dst.type, src.type, flags, &record, blend);
    if (uses_palette(src.type))
        std::ranges::copy(palette_of(*src.header), palette_.begin());
    record.pSrcPalette = palette_.data();
    record.pInverseMap = inverse_map;
    record.lLineOffset = -src.stride;
}

BVWORKPIXEL Converter::sample(std::int64_t x, std::int64_t y)
{
    seek_source(whole(x), whole(y));
    record.lFractionX = fraction(x);
    record.lFractionY = fraction(y);
    record.pfnReadBilinear(&record);
    return record.pixels[0];
}

void Converter::convert_run(std::int64_t count)
{
    for (; count >= 4; count -= 4) {
        record.pfnRead4(&record);
        record.pfnWrite4(&record);
    }
    for (; count > 0; --count) {
        record.pfnRead(&record);
        record.pfnWrite(&record);
    }
}

} // namespace wrapzo::imaging
