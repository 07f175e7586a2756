#include "wrapzo/exchange.h"

#include "imaging/blend_kernels.h"
#include "imaging/exchange_kernels.h"
#include "imaging/pixel_types.h"

#include <iterator>

using namespace wrapzo::imaging;

namespace {

// Replaces a quality from 1 to 4 by the flags that it stands for.
DWORD expand_quality(DWORD flags)
{
    constexpr DWORD lowest = BV_XCHG_CALLER | BV_XCHG_SECOND_BLENDS;
    constexpr DWORD by_quality[] = {lowest, lowest | BV_XCHG_PRECISE, lowest | BV_XCHG_PRECISE | BV_XCHG_EXACT,
                                    lowest | BV_XCHG_PRECISE | BV_XCHG_EXACT | BV_XCHG_WIDE};
    constexpr DWORD dropped = 0xF8000E00 | BV_XCHG_QUALITY;

    const DWORD quality = flags & BV_XCHG_QUALITY;
    if (quality == 0 || quality > std::size(by_quality))
        return flags;
    return (flags & ~dropped) | by_quality[quality - 1];
}

} // namespace

HRESULT WINAPI BvXCHGGetFunctionPointers(BVPIXELTYPE dst_type, BVPIXELTYPE src_type, DWORD flags, BVXCHGFUNCS* record,
                                         const BVXCHGPARAMS* params)
{
    *record = {};
    if (!is_pixel_type(dst_type) || !is_pixel_type(src_type))
        return E_INVALIDARG;

    record->dwFlags = expand_quality(flags);
    if (!has_direct_kernels(dst_type) || !has_direct_kernels(src_type))
        record->dwFlags |= BV_XCHG_WIDE;
    record->nSrcType = src_type;
    record->nDstType = dst_type;
    record->dwFlagsByte = flags >> 16 & 0xFF;
    if (params) {
        record->params = *params;
        if (!select_blend_kernels(*record))
            return E_NOTIMPL;
    }
    select_exchange_kernels(*record);
    return S_OK;
}
